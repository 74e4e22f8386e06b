#include "XPlaneLists.h"

#include <algorithm>

#include "Types.h"

namespace orvane_host {

namespace {

// The lines of `bytes`, each without its end (LF, CR LF or CR), with their numbers.
template <typename Line>
void forEachLine(const std::string& bytes, Line line) {
    std::size_t at = 0;
    int number = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        line(++number, bytes.substr(at, end - at));
        const bool crlf = end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n';
        at = end + (crlf ? 2 : 1);
    }
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// A line as a problem quotes it: at most 60 characters.
std::string quoted(const std::string& text) {
    return "'" + (text.size() > 60 ? text.substr(0, 57) + "..." : text) + "'";
}

// The most elements an array may have here: far more than any of X-Plane's.
constexpr long long kMostElements = 1LL << 24;

// "int", "float[8][10]", "byte[260]": its type bits and size, or false.
bool parseType(const std::string& text, int* type, int* size) {
    const std::size_t bracket = text.find('[');
    const std::string base = text.substr(0, bracket);
    long long elements = 1;
    int dimensions = 0;
    for (std::size_t at = bracket; at != std::string::npos && at < text.size(); ++dimensions) {
        if (text[at] != '[') return false;
        const std::size_t close = text.find(']', at);
        if (close == std::string::npos || close == at + 1) return false;
        long long n = 0;
        for (std::size_t i = at + 1; i < close; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            n = n * 10 + (text[i] - '0');
            if (n > kMostElements) return false;
        }
        if (n == 0) return false;
        elements *= n;
        if (elements > kMostElements) return false;
        at = close + 1;
    }
    *size = static_cast<int>(elements);
    if (dimensions == 0) {
        if (base == "int") *type = kTypeInt;
        else if (base == "float") *type = kTypeFloat;
        // X-Plane's doubles read as floats too.
        else if (base == "double") *type = kTypeFloat | kTypeDouble;
        else return false;
        return true;
    }
    if (base == "int") *type = kTypeIntArray;
    else if (base == "float") *type = kTypeFloatArray;
    else if (base == "byte") *type = kTypeData;
    else return false;
    return true;
}

}  // namespace

DataRefList readDataRefList(const std::string& bytes) {
    DataRefList out;
    forEachLine(bytes, [&out](int number, const std::string& line) {
        if (blank(line)) return;
        // The header, "2 VERSION DATE": no tab in it.
        if (number == 1 && line.find('\t') == std::string::npos) {
            const std::size_t from = line.find_first_not_of(' ', line.find(' '));
            if (line.compare(0, 2, "2 ") == 0 && from != std::string::npos)
                out.version = line.substr(from, line.find(' ', from) - from);
            else
                out.skipped.push_back({number, "no header \"2 VERSION DATE\" nor a dataref: " + quoted(line)});
            return;
        }
        std::vector<std::string> columns;
        for (std::size_t at = 0;;) {
            const std::size_t tab = line.find('\t', at);
            columns.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos) break;
            at = tab + 1;
        }
        ListedDataRef ref;
        if (columns.size() < 3 || columns[0].empty() || columns[0].find(' ') != std::string::npos) {
            out.skipped.push_back({number, "not a name, a type and y or n, split by tabs: " + quoted(line)});
        } else if (!parseType(columns[1], &ref.type, &ref.size)) {
            out.skipped.push_back({number, "the type " + quoted(columns[1]) +
                                               " is none of int, float, double, int[N], float[N], byte[N]"});
        } else if (columns[2] != "y" && columns[2] != "n") {
            out.skipped.push_back({number, "writable is " + quoted(columns[2]) + ", neither y nor n"});
        } else {
            ref.name = columns[0];
            ref.typeText = columns[1];
            ref.writable = columns[2] == "y";
            out.datarefs.push_back(ref);
        }
    });
    return out;
}

CommandList readCommandList(const std::string& bytes) {
    CommandList out;
    forEachLine(bytes, [&out](int number, const std::string& line) {
        if (blank(line)) return;
        if (line[0] == ' ' || line[0] == '\t') {
            out.skipped.push_back({number, "no command's name at the start of the line: " + quoted(line)});
            return;
        }
        const std::size_t space = line.find_first_of(" \t");
        ListedCommand command;
        command.name = line.substr(0, space);
        if (space != std::string::npos) {
            const std::size_t from = line.find_first_not_of(" \t", space);
            const std::size_t to = line.find_last_not_of(" \t");
            if (from != std::string::npos) command.description = line.substr(from, to + 1 - from);
        }
        out.commands.push_back(command);
    });
    return out;
}

namespace {

template <typename Entry>
void byName(std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    entries.erase(std::unique(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name == b.name; }),
                  entries.end());
}

template <typename Entry>
const Entry* findByName(const std::vector<Entry>& entries, const std::string& name) {
    auto it = std::lower_bound(entries.begin(), entries.end(), name,
                               [](const Entry& entry, const std::string& n) { return entry.name < n; });
    return it != entries.end() && it->name == name ? &*it : nullptr;
}

}  // namespace

void XPlaneLists::setDataRefs(std::vector<ListedDataRef> datarefs) {
    datarefs_ = std::move(datarefs);
    byName(datarefs_);
}

void XPlaneLists::setCommands(std::vector<ListedCommand> commands) {
    commands_ = std::move(commands);
    byName(commands_);
}

void XPlaneLists::clear() {
    datarefs_.clear();
    commands_.clear();
}

const ListedDataRef* XPlaneLists::dataref(const std::string& name) const { return findByName(datarefs_, name); }

const ListedCommand* XPlaneLists::command(const std::string& name) const { return findByName(commands_, name); }

}  // namespace orvane_host
