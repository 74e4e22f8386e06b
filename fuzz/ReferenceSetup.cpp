#include "ReferenceSetup.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace orvane_fuzz {

namespace {

// ---------------------------------------------------------------- Names

struct KeyGroup {
    const char* names;  // separated by blanks, with consecutive codes
    int first;
};

const std::map<std::string, int>& KeyTable() {
    static const std::map<std::string, int> table = [] {
        std::map<std::string, int> t;
        const KeyGroup groups[] = {
            {"BACK TAB", 0x08},
            {"CLEAR RETURN", 0x0C},
            {"ESCAPE", 0x1B},
            {"SPACE PRIOR NEXT END HOME LEFT UP RIGHT DOWN SELECT PRINT EXECUTE SNAPSHOT INSERT DELETE HELP", 0x20},
            {"MULTIPLY ADD SEPARATOR SUBTRACT DECIMAL DIVIDE", 0x6A},
            {"EQUAL MINUS RBRACE LBRACE QUOTE SEMICOLON BACKSLASH COMMA SLASH PERIOD BACKQUOTE ENTER NUMPAD_ENT "
             "NUMPAD_EQ",
             0xB0},
        };
        for (const KeyGroup& g : groups) {
            int code = g.first;
            for (const char* p = g.names; *p != '\0';) {
                const size_t n = strcspn(p, " ");
                t[std::string(p, n)] = code++;
                p += n;
                p += strspn(p, " ");
            }
        }
        for (int i = 0; i < 10; ++i) t[std::string(1, static_cast<char>('0' + i))] = 0x30 + i;
        for (int i = 0; i < 26; ++i) t[std::string(1, static_cast<char>('A' + i))] = 0x41 + i;
        for (int i = 0; i < 10; ++i) t["NUMPAD" + std::to_string(i)] = 0x60 + i;
        for (int i = 1; i <= 24; ++i) t["F" + std::to_string(i)] = 0x70 + i - 1;
        return t;
    }();
    return table;
}

const char* const kModifierNames[] = {"SHIFT", "ALT", "CONTROL", "DOWN", "UP"};
const int kModifierFlags[] = {1, 2, 4, 8, 16};

int ModifierFlag(const std::string& name) {
    for (int i = 0; i < 5; ++i)
        if (name == kModifierNames[i]) return kModifierFlags[i];
    return 0;
}

const char* const kDoorFieldNames[kDoors] = {"MISSILEDOOR", "ROCKETDOOR", "BOMBDOOR", "RAMPDOOR",
                                            "DOOR1",       "DOOR2",      "DOOR3"};

enum class FieldKind { TransitTime, HotKey, Modifiers };

bool FindField(const std::string& name, int* door, FieldKind* kind) {
    for (int d = 0; d < kDoors; ++d) {
        const std::string base = kDoorFieldNames[d];
        if (name == base + "TRANSITTIME") *kind = FieldKind::TransitTime;
        else if (name == base + "HOTKEY") *kind = FieldKind::HotKey;
        else if (name == base + "HOTKEYMODIFIERS") *kind = FieldKind::Modifiers;
        else continue;
        *door = d;
        return true;
    }
    return false;
}

// "SHIFTCONTROL" as "SHIFT+CONTROL": two or more modifier names run together.
std::string SplitModifierNames(const std::string& token) {
    std::string joined;
    int names = 0;
    for (size_t at = 0; at < token.size();) {
        const char* found = nullptr;
        for (const char* name : kModifierNames)
            if (token.compare(at, strlen(name), name) == 0) found = name;
        if (found == nullptr) return "";
        joined += (names++ == 0 ? "" : "+") + std::string(found);
        at += strlen(found);
    }
    return names >= 2 ? joined : "";
}

// ---------------------------------------------------------------- Numbers

struct Decimal {
    enum Read { Number, WithText, Empty, None, NotDecimal, TooLarge } read = Empty;
    double value = 0.0;
    size_t at = 0;      // where the number begins, after the blanks
    size_t length = 0;  // its characters
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool StartsWithNoCase(const std::string& s, size_t at, const char* upper) {
    for (size_t i = 0; upper[i] != '\0'; ++i) {
        if (at + i >= s.size()) return false;
        char c = s[at + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != upper[i]) return false;
    }
    return true;
}

// A decimal number as the C locale writes it: blanks, a sign, digits with a
// point, an exponent. Its value is the correctly rounded one (strtod here,
// in the C locale of a fuzz target); 0 when it does not fit a float.
Decimal ScanDecimal(const std::string& s) {
    Decimal d;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    d.at = i;
    if (i == s.size()) return d;
    const size_t start = i;
    const bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-') ++i;
    if (StartsWithNoCase(s, i, "0X") || StartsWithNoCase(s, i, "INF") || StartsWithNoCase(s, i, "NAN")) {
        d.read = Decimal::NotDecimal;
        return d;
    }
    bool digit = false, nonZero = false;
    for (; i < s.size() && IsDigit(s[i]); ++i) digit = true, nonZero = nonZero || s[i] != '0';
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && IsDigit(s[i]); ++i) digit = true, nonZero = nonZero || s[i] != '0';
    if (!digit) {
        d.read = Decimal::None;
        return d;
    }
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && IsDigit(s[j])) {
            while (j < s.size() && IsDigit(s[j])) ++j;
            i = j;
        }
    }
    d.length = i - start;
    d.read = i == s.size() ? Decimal::Number : Decimal::WithText;
    if (!nonZero) return d;
    const double magnitude = std::fabs(strtod(s.substr(start, d.length).c_str(), nullptr));
    if (!(magnitude <= FLT_MAX)) {
        d.read = Decimal::TooLarge;
        return d;
    }
    d.value = negative ? -magnitude : magnitude;
    return d;
}

// ---------------------------------------------------------------- The log

struct Entry {
    int line;
    std::string section, field, value;
};

std::string RemoveSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

class Log {
public:
    explicit Log(SetupExpectation& out) : out_(out) {}

    // A line about a single setting; at most 32, then they are counted.
    void setting(int line, const std::string& text, ExpectedLine::Kind kind = ExpectedLine::Exact, double seconds = 0.0,
                 const std::string& number = std::string(), const std::string& names = std::string()) {
        if (listed_ == 32) {
            ++leftOut_;
            return;
        }
        ++listed_;
        ExpectedLine e;
        e.kind = kind;
        e.text = "Orvane - Orvane.ini line " + std::to_string(line) + ": " + text;
        e.seconds = seconds;
        e.number = number;
        e.names = names;
        out_.log.push_back(e);
    }
    // A line of its own; those that end the reading come after the count.
    void alone(const std::string& text, bool endsReading) {
        if (endsReading) flush();
        ExpectedLine e;
        e.text = text;
        out_.log.push_back(e);
    }
    void flush() {
        if (leftOut_ == 0) return;
        ExpectedLine e;
        e.text = "Orvane - " + std::to_string(leftOut_) + " more problem" + (leftOut_ == 1 ? "" : "s") +
                 " in Orvane.ini not listed; orvane-check lists them all";
        out_.log.push_back(e);
        leftOut_ = 0;
    }

private:
    SetupExpectation& out_;
    int listed_ = 0;
    int leftOut_ = 0;
};

const char kNeverMoves[] = "the transit time is 0, so the door does not move after start-up";
const char kGiveSeconds[] = "write the seconds between two of its 99 steps, such as 0.02";

void ApplyTransitTime(SetupExpectation& out, Log& log, const Entry& e, int door) {
    const Decimal d = ScanDecimal(e.value);
    out.transitGiven[door] = true;
    out.transitRead[door] = d.value;
    const float seconds = static_cast<float>(d.value);
    switch (d.read) {
    case Decimal::Empty: log.setting(e.line, std::string("no number after '=', ") + kNeverMoves); return;
    case Decimal::None: log.setting(e.line, "'" + e.value + "' is not a number, " + kNeverMoves); return;
    case Decimal::NotDecimal: log.setting(e.line, "'" + e.value + "' is not a decimal number, " + kNeverMoves); return;
    case Decimal::TooLarge:
        log.setting(e.line, "'" + e.value + "' is too large for a transit time, " + kNeverMoves);
        return;
    case Decimal::Number:
    case Decimal::WithText: break;
    }
    const std::string text = e.value.substr(d.at);
    const std::string number = text.substr(0, d.length);
    if (d.read == Decimal::WithText && text[d.length] == ',' && d.length + 1 < text.size() &&
        IsDigit(text[d.length + 1])) {
        std::string pointed = text;
        pointed[d.length] = '.';
        const std::string meant = pointed.substr(0, ScanDecimal(pointed).length);
        log.setting(e.line, "'" + text + "' has a comma where the decimal point belongs, so it reads as " + number +
                                "; write " + meant);
        return;
    }
    if (d.read == Decimal::WithText)
        log.setting(e.line, "'" + text + "' has text after the number " + number + ", which is ignored; write the seconds alone");
    if (seconds == 0.0f) {
        log.setting(e.line, std::string("a transit time of 0 keeps the door from moving after start-up; ") + kGiveSeconds);
    } else if (seconds < 0.0f) {
        log.setting(e.line, std::string("a negative transit time goes back to X-Plane as a count of frames, not "
                                        "seconds; ") + kGiveSeconds);
    } else if (seconds > 1.0f) {
        log.setting(e.line, "a transit time of " + number + " s is the time of each of the door's 99 steps, so a full travel takes ",
                    ExpectedLine::LongTransitTime, seconds, number);
    }
}

void ApplyHotKey(SetupExpectation& out, Log& log, const Entry& e, int door) {
    const int key = KeyCode(e.value);
    out.slots[door].key = key;
    out.slots[door].active = 1;
    if (key != 0) return;
    if (e.value.empty()) {
        log.setting(e.line, "no key name after '=', the door gets no key");
        return;
    }
    const std::string head = "'" + e.value + "' is not a key name, the door gets no key";
    const size_t plus = e.value.rfind('+');
    if (plus != std::string::npos && plus != 0 && IsKeyName(e.value.substr(plus + 1))) {
        // The modifiers to write are names of the modifier table, each once.
        std::string names;
        const std::string written = e.value.substr(0, plus);
        for (size_t at = 0; at < written.size();) {
            at = written.find_first_not_of(" +\n", at);
            if (at == std::string::npos) break;
            const size_t end = std::min(written.find_first_of(" +\n", at), written.size());
            const std::string token = written.substr(at, end - at);
            at = end;
            const std::string split = IsModifierName(token) ? token : SplitModifierNames(token);
            if (split.empty()) {
                names.clear();
                break;
            }
            for (size_t from = 0; from < split.size();) {
                const size_t to = std::min(split.find('+', from), split.size());
                const std::string name = split.substr(from, to - from);
                if (("+" + names + "+").find("+" + name + "+") == std::string::npos)
                    names += (names.empty() ? "" : "+") + name;
                from = to + 1;
            }
        }
        log.setting(e.line, head + "; write " + e.value.substr(plus + 1) + " here and ", ExpectedLine::KeyWithModifiers,
                    0.0, std::string(kDoorFieldNames[door]) + "HOTKEYMODIFIERS", names);
        return;
    }
    log.setting(e.line, head, ExpectedLine::UnknownKey);
}

void ApplyModifiers(SetupExpectation& out, Log& log, const Entry& e, int door) {
    int flags = 0;
    for (size_t at = 0; at < e.value.size();) {
        at = e.value.find_first_not_of(" +\n", at);
        if (at == std::string::npos) break;
        const size_t end = std::min(e.value.find_first_of(" +\n", at), e.value.size());
        const std::string token = e.value.substr(at, end - at);
        at = end;
        flags |= ModifierFlag(token);
        if (IsModifierName(token)) continue;
        const std::string head = "'" + token + "' is not a modifier name, it is left out";
        const std::string split = SplitModifierNames(token);
        if (!split.empty()) log.setting(e.line, head + "; did you mean " + split + "?");
        else log.setting(e.line, head, ExpectedLine::UnknownModifier);
    }
    out.slots[door].modifiers = flags;
}

// A plain decimal, digits with at most one point; its value.
bool ReadPlain(const std::string& text, double* value) {
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    if (text.find('.') != text.rfind('.') || text.front() == '.' || text.back() == '.') return false;
    *value = strtod(text.c_str(), nullptr);
    return true;
}

bool Within(double got, double want, double tolerance) { return std::fabs(got - want) <= tolerance; }

}  // namespace

int KeyCode(const std::string& name) {
    const auto it = KeyTable().find(name);
    return it == KeyTable().end() ? 0 : it->second;
}

bool IsKeyName(const std::string& name) { return KeyTable().count(name) != 0; }

bool IsModifierName(const std::string& name) { return ModifierFlag(name) != 0; }

SetupExpectation ReadSetupFileAsDocumented(const std::uint8_t* data, std::size_t size) {
    SetupExpectation out;
    Log log(out);
    ExpectedLine start;
    start.text = "Orvane - parsing setup file";
    out.log.push_back(start);

    // Reading the lines: pieces of at most 255 characters that end after a
    // CR or an LF, the other of a CR LF or LF CR pair dropped.
    std::vector<Entry> entries;
    std::string section;
    size_t at = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    // A UTF-16 byte order mark is named, and the bytes read as they are.
    if (at == 0 && size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        log.alone(std::string("Orvane - Orvane.ini is saved as UTF-16 (it begins with the bytes ") +
                      (data[0] == 0xFF ? "FF FE" : "FE FF") +
                      "), which the plug-in cannot read as text; save it as UTF-8 or ANSI",
                  false);
    }
    int line = 1;
    bool firstPiece = true, commentLine = false, lineUsed = false, longLineNoted = false, overflowNoted = false;
    while (at < size) {
        const size_t begin = at;
        while (at < size && at - begin < 255) {
            const std::uint8_t c = data[at++];
            if (c == '\r' || c == '\n') break;
        }
        const size_t stored = at - begin;
        const std::uint8_t last = data[at - 1];
        const bool ended = last == '\r' || last == '\n';
        if (ended && at < size && data[at] == (last == '\r' ? '\n' : '\r')) ++at;
        if (firstPiece) commentLine = false;
        if (!commentLine) {
            // What a C string of the piece holds: up to a NUL.
            std::string text(reinterpret_cast<const char*>(data + begin), stored);
            text.resize(strlen(text.c_str()));
            for (char& c : text)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!text.empty() && text.back() == '\r') text.pop_back();
            if (!text.empty() && text.back() == '\n') text.pop_back();
            bool used = false;
            if (text.find(';') != std::string::npos) {
                if (firstPiece) commentLine = true;
                const char first = text[text.find_first_not_of(" \t")];
                if (first != ';' && text.find('=') != std::string::npos) {
                    log.setting(line, "a ';' makes the whole line a comment, so its setting is not applied; put a "
                                      "comment on a line of its own");
                } else if (first != ';' && text.find(']') != std::string::npos) {
                    log.setting(line, "a ';' makes the whole line a comment, so it begins no section; put a comment on "
                                      "a line of its own");
                }
            } else if (text.find(']') != std::string::npos) {
                const size_t bracket = text.rfind(']');
                section = bracket > 1 ? text.substr(1, bracket - 1) : std::string();
                used = true;
            } else if (text.find('=') != std::string::npos) {
                used = true;
                const size_t equals = text.rfind('=');
                if (entries.size() < 1024) {
                    entries.push_back(Entry{line, RemoveSpaces(section), RemoveSpaces(text.substr(0, equals)),
                                            RemoveSpaces(text.substr(equals + 1))});
                } else if (!overflowNoted) {
                    log.alone("Orvane - more than 1024 entries in Orvane.ini, the rest are ignored", false);
                    overflowNoted = true;
                }
            }
            lineUsed = lineUsed || used;
            if (!firstPiece && !(ended && stored == 1) && lineUsed && !longLineNoted) {
                log.setting(line, "longer than 255 characters, so it is read as pieces of 255, each a line of its own; "
                                  "keep each setting on a line of at most 255 characters");
                longLineNoted = true;
            }
        }
        if (ended) {
            ++line;
            firstPiece = true;
            lineUsed = false;
            longLineNoted = false;
        } else {
            firstPiece = false;
        }
    }

    // Walking the entries, in file order, up to the first that ends the reading.
    for (const Entry& e : entries) {
        if (e.section.empty()) {
            log.alone("Orvane - " + e.field + " on line " + std::to_string(e.line) +
                          " stands outside [CONFIG], the rest of Orvane.ini is ignored; put [CONFIG] alone on a "
                          "line above the settings",
                      true);
            out.result = 1;
            break;
        }
        if (e.section != "CONFIG") {
            if (e.section.find('\t') != std::string::npos)
                log.setting(e.line, "the section name holds a tab, which is not removed as spaces are; remove the tab");
            log.alone(e.section + " is an invalid section name", true);
            out.result = 1;
            break;
        }
        int door = 0;
        FieldKind kind = FieldKind::TransitTime;
        if (!FindField(e.field, &door, &kind)) {
            if (e.field.find('\t') != std::string::npos)
                log.setting(e.line, "the field name holds a tab, which is not removed as spaces are; remove the tab");
            log.setting(e.line, "'" + e.field + "' is not one of the 21 field names", ExpectedLine::UnknownField);
            log.alone(e.field + " is an invalid field", true);
            out.result = 2;
            break;
        }
        switch (kind) {
        case FieldKind::TransitTime: ApplyTransitTime(out, log, e, door); break;
        case FieldKind::HotKey: ApplyHotKey(out, log, e, door); break;
        case FieldKind::Modifiers: ApplyModifiers(out, log, e, door); break;
        }
    }
    log.flush();
    ExpectedLine outcome;
    outcome.text = out.result == -1   ? "Orvane - parsing successful"
                   : out.result == 1 ? "Parse Error in Section Name"
                                     : "Parse Error in Config data";
    out.log.push_back(outcome);

    // X-Plane fires a hotkey on the key events whose flags equal its own;
    // the start registers modifiers that name neither DOWN nor UP with DOWN
    // added, and says so.
    static const char* const kDoorTitles[kDoors] = {"the missile door", "the rocket door", "the bomb door",
                                                    "the ramp door",    "door 1",          "door 2",
                                                    "door 3"};
    for (int d = 0; d < kDoors; ++d) {
        ExpectedSlot& slot = out.slots[d];
        slot.registeredFlags = slot.modifiers;
        if (!slot.active || (slot.modifiers & (8 | 16)) != 0) continue;
        slot.registeredFlags |= 8;
        std::string key = "with no key";
        for (const auto& row : KeyTable())
            if (row.second == (slot.key & 0xFF)) key = row.first;
        ExpectedLine line;
        line.text = "Orvane - hotkey " + key + " for " + kDoorTitles[d] + " fires when the key goes down (DOWN added)";
        out.log.push_back(line);
    }
    return out;
}

bool LineMatches(const ExpectedLine& expected, const std::string& line, std::string* why) {
    const std::string& head = expected.text;
    switch (expected.kind) {
    case ExpectedLine::Exact:
        if (line == head) return true;
        *why = "expected \"" + head + "\"";
        return false;
    case ExpectedLine::UnknownKey:
    case ExpectedLine::UnknownModifier:
    case ExpectedLine::UnknownField: {
        if (line == head) return true;
        const std::string ask = "; did you mean ";
        if (line.compare(0, head.size() + ask.size(), head + ask) != 0 || line.back() != '?') {
            *why = "expected \"" + head + "\", with or without a name it suggests";
            return false;
        }
        const std::string named = line.substr(head.size() + ask.size(), line.size() - head.size() - ask.size() - 1);
        int door = 0;
        FieldKind kind = FieldKind::TransitTime;
        if (expected.kind == ExpectedLine::UnknownKey     ? IsKeyName(named)
            : expected.kind == ExpectedLine::UnknownField ? FindField(named, &door, &kind)
                                                          : IsModifierName(named))
            return true;
        *why = "it suggests '" + named + "', which is no name of the table";
        return false;
    }
    case ExpectedLine::KeyWithModifiers: {
        const std::string into = " in " + expected.number;
        const std::string none = "the modifiers" + into + ", named SHIFT, ALT or CONTROL";
        if (line.compare(0, head.size(), head) != 0) {
            *why = "expected \"" + head + "MODIFIERS" + into + "\"";
            return false;
        }
        const std::string rest = line.substr(head.size());
        if (rest == none && expected.names.empty()) return true;
        if (rest.size() > into.size() && rest.compare(rest.size() - into.size(), into.size(), into) == 0) {
            const std::string names = rest.substr(0, rest.size() - into.size());
            bool valid = true;
            for (size_t from = 0; from <= names.size() && valid;) {
                const size_t to = std::min(names.find('+', from), names.size());
                valid = IsModifierName(names.substr(from, to - from));
                from = to + 1;
            }
            if (valid && (expected.names.empty() || names == expected.names)) return true;
        }
        *why = "expected \"" + head + (expected.names.empty() ? "MODIFIER[+MODIFIER...]" : expected.names) + into +
               "\"" + (expected.names.empty() ? " or \"" + head + none + "\"" : "");
        return false;
    }
    case ExpectedLine::LongTransitTime: {
        const std::string middle = "; for a full travel of " + expected.number + " s write ";
        const size_t split = line.find(middle, head.size());
        if (line.compare(0, head.size(), head) != 0 || split == std::string::npos) {
            *why = "expected \"" + head + "...; for a full travel of " + expected.number + " s write ...\"";
            return false;
        }
        const std::string travel = line.substr(head.size(), split - head.size());
        const std::string step = line.substr(split + middle.size());
        const double s = expected.seconds;
        // The figures are written out up to a travel of about 30 years.
        const bool figuresExpected = s < 1e7, eitherForm = std::fabs(s - 1e7) < 10.0;
        double travelValue = 0.0, stepValue = 0.0;
        const bool figures = travel.size() > 2 && travel.compare(travel.size() - 2, 2, " s") == 0 &&
                             ReadPlain(travel.substr(0, travel.size() - 2), &travelValue) && ReadPlain(step, &stepValue);
        const bool words = travel == "99 times as long" && step == "a 99th of it";
        if (figures && (figuresExpected || eitherForm)) {
            // 99 times the step to the millisecond, the step for that travel to four significant digits.
            if (Within(travelValue, 99.0 * s, 0.0005 + 1e-9 * s) && Within(stepValue, s / 99.0, 0.0006 * s / 99.0))
                return true;
            *why = "a travel of " + travel + " and a step of " + step + " for a transit time of " + std::to_string(s);
            return false;
        }
        if (words && (!figuresExpected || eitherForm)) return true;
        *why = "the figures of the travel: '" + travel + "', '" + step + "'";
        return false;
    }
    }
    return false;
}

}  // namespace orvane_fuzz
