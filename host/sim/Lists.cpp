#include "Lists.h"

#include <filesystem>
#include <initializer_list>

#include "Files.h"
#include "Format.h"
#include "Loader.h"

namespace orvane_sim {

using orvane_host::formatInteger;
using orvane_host::ListProblem;

namespace {

// Of a list's skipped lines, these many are named one by one.
constexpr std::size_t kSkippedNamed = 3;
// Of the names not found, these many of each kind are named.
constexpr std::size_t kMissingNamed = 5;

std::string plural(std::size_t n, const char* one, const char* many) {
    return formatInteger(static_cast<long long>(n)) + " " + (n == 1 ? one : many);
}

void saySkipped(const std::string& file, const std::vector<ListProblem>& skipped, std::vector<std::string>* said) {
    for (std::size_t i = 0; i < skipped.size() && i < kSkippedNamed; ++i)
        said->push_back(file + " line " + formatInteger(skipped[i].line) + " skipped: " + skipped[i].text);
    if (skipped.size() > kSkippedNamed)
        said->push_back(file + ": " + plural(skipped.size() - kSkippedNamed, "more line", "more lines") + " skipped");
}

// A list to read: its bytes, how the transcript names where it came from,
// and its file's name.
struct ListFile {
    std::string bytes, named, file;
};

bool readListOption(const std::string& option, std::string* bytes, std::string* error) {
    std::string why;
    if (readUserFile(option, bytes, &why)) return true;
    *error = "the list " + option + " " + why;
    return false;
}

// The list `option` names, or the simulator folder's at `inFolder`. False
// with nothing to read.
bool findList(const std::string& option, const SimFolder& folder, const char* inFolder, ListFile* out,
              std::string* error) {
    std::string why;
    if (!option.empty()) {
        if (!readListOption(option, &out->bytes, error)) return false;
        out->named = out->file = fileNameOf(option);
        return true;
    }
    if (folder.systemPath().empty()) return false;
    const std::string path = (std::filesystem::path(folder.systemPath()) / inFolder).make_preferred().string();
    if (!isRegularFile(path, &why) || !readUserFile(path, &out->bytes, &why)) return false;
    out->named = std::string(inFolder) + " of the simulator folder";
    out->file = fileNameOf(inFolder);
    return true;
}

}  // namespace

bool listOptionsReadable(const Options& options, std::string* error) {
    std::string bytes;
    for (const std::string* option : {&options.dataRefList, &options.commandList})
        if (!option->empty() && !readListOption(*option, &bytes, error)) return false;
    return true;
}

bool readLists(Session& session, std::vector<std::string>* said, std::string* error) {
    const Options& options = session.options();
    orvane_host::XPlaneLists& lists = session.host().lists;
    error->clear();
    ListFile file;
    if (findList(options.dataRefList, session.folder(), kDataRefListPath, &file, error)) {
        orvane_host::DataRefList read = orvane_host::readDataRefList(file.bytes);
        said->push_back("X-Plane's datarefs: " + formatInteger(static_cast<long long>(read.datarefs.size())) +
                        ", from " + file.named + (read.version.empty() ? std::string() : " (version " + read.version + ")"));
        saySkipped(file.file, read.skipped, said);
        lists.setDataRefs(std::move(read.datarefs));
    } else if (!error->empty()) {
        return false;
    }
    file = ListFile{};
    if (findList(options.commandList, session.folder(), kCommandListPath, &file, error)) {
        orvane_host::CommandList read = orvane_host::readCommandList(file.bytes);
        said->push_back("X-Plane's commands: " + formatInteger(static_cast<long long>(read.commands.size())) +
                        ", from " + file.named);
        saySkipped(file.file, read.skipped, said);
        lists.setCommands(std::move(read.commands));
    } else if (!error->empty()) {
        return false;
    }
    return true;
}

namespace {

// The names still unknown, and how many.
std::string names(const std::vector<std::string>& missing) {
    std::string out;
    for (std::size_t i = 0; i < missing.size() && i < kMissingNamed; ++i) out += (i == 0 ? "" : ", ") + missing[i];
    if (missing.size() > kMissingNamed) out += " and " + formatInteger(static_cast<long long>(missing.size() - kMissingNamed)) + " more";
    return out;
}

}  // namespace

std::string missingLine(const orvane_host::Host& host, bool haveLists) {
    std::vector<std::string> datarefs, commands;
    for (const std::string& name : host.datarefs.missed())
        if (!host.datarefs.known(name)) datarefs.push_back(name);
    for (const std::string& name : host.commands.missed())
        if (!host.commands.known(name)) commands.push_back(name);
    if (datarefs.empty() && commands.empty()) return std::string();
    std::string line = "not found: the plug-ins looked for ";
    if (!datarefs.empty()) line += plural(datarefs.size(), "dataref", "datarefs") + " (" + names(datarefs) + ")";
    if (!datarefs.empty() && !commands.empty()) line += " and ";
    if (!commands.empty()) line += plural(commands.size(), "command", "commands") + " (" + names(commands) + ")";
    line += " that no plug-in made";
    if (haveLists) return line + " and X-Plane's lists do not have";
    return line + "; orvane-sim has few of X-Plane's own without X-Plane's lists (" + kDataRefListPath + " and " +
           fileNameOf(kCommandListPath) + " in --sim-folder, or --datarefs and --commands)";
}

}  // namespace orvane_sim
