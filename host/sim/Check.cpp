// --check: how the plug-in will read a setup file, entry by entry, with the
// warnings a user can act on. It reads the file with the plug-in's own line
// reader, space remover, field table and key translations (this library
// links a copy of the plug-in's code), and at the end runs the plug-in's
// own parser on the file and compares: if the explanation and the parser
// ever disagree, the check says so and fails rather than mislead.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Orvane_Internal.h"
#include "Sim.h"

namespace orvane_sim {

namespace {

const char* const kDoorWords[Orvane_DoorCount] = {"missile door", "rocket door", "bomb door", "ramp door",
                                                  "door 1",       "door 2",      "door 3"};

std::string number(long long n) { return formatDecimal(static_cast<double>(n), 0); }

struct Entry {
    int line = 0;
    char section[Orvane_TextSize];
    char field[Orvane_TextSize];
    char value[Orvane_TextSize];
};

struct Slot {
    int key = 0, modifiers = 0, active = 0;
};

struct Prediction {
    int result = -1;
    float transit[Orvane_DoorCount] = {};
    bool transitGiven[Orvane_DoorCount] = {};
    Slot slots[Orvane_DoorCount];
    std::vector<std::string> parseLog;  // what Orvane_ParseSetupFile itself logs
};

class Checker {
public:
    Checker(std::FILE* out, double fps) : out_(out), fps_(fps) {}

    int run(const std::string& path) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            std::fprintf(stderr, "orvane-sim: cannot read %s\n", path.c_str());
            return 2;
        }
        print("How the plug-in reads this setup file:");
        read(file);
        std::fclose(file);
        walk();
        doorWarnings();
        printNotes();
        summary();
        if (!crossCheck(path)) return 2;
        print(warnings_ == 0 ? "no warnings" : number(warnings_) + (warnings_ == 1 ? " warning" : " warnings"));
        return warnings_ == 0 ? 0 : 1;
    }

private:
    void print(const std::string& text) {
        std::fwrite(text.data(), 1, text.size(), out_);
        std::fputc('\n', out_);
    }

    // Notes on lines are gathered through both phases and printed in line order.
    void note(int line, const std::string& text) { notes_.push_back({line, text}); }

    void warn(int line, const std::string& text) {
        ++warnings_;
        note(line, "warning: " + (line > 0 ? "line " + number(line) + ": " : std::string()) + text);
    }

    void printNotes() {
        std::stable_sort(notes_.begin(), notes_.end(),
                         [](const Note& a, const Note& b) { return (a.line == 0 ? 1 << 30 : a.line) < (b.line == 0 ? 1 << 30 : b.line); });
        for (const Note& n : notes_) print(n.text);
    }

    // Phase 1, as the plug-in reads: one piece of at most 255 characters at
    // a time, each piece a line of its own.
    void read(std::FILE* file) {
        char line[Orvane_TextSize];
        char section[Orvane_TextSize] = "";
        int physical = 1;
        bool continuing = false;  // this piece continues a physical line
        long column = 1;          // where this piece starts in its physical line
        bool overflowWarned = false;
        while (Orvane_fgets_multiplatform(line, sizeof(line), file) != nullptr) {
            const int lineNo = physical;
            std::size_t length = std::strlen(line);
            const bool ended = length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n');
            if (ended) ++physical;
            if (continuing && !(ended && length == 1)) {
                if (longWarned_ != lineNo) {
                    warn(lineNo,
                         "longer than 255 characters: the plug-in reads it as several lines of at most 255, "
                         "each on its own");
                    longWarned_ = lineNo;
                }
            }
            const std::string where = column > 1 ? " (from character " + number(column) + ")" : "";
            column = ended ? 1 : column + static_cast<long>(length);
            continuing = !ended && length == Orvane_TextSize - 1;

            for (char* p = line; *p != '\0'; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
            if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
            if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';

            if (std::strchr(line, ';') != nullptr) {
                const char* first = line;
                while (*first == ' ' || *first == '\t') ++first;
                if (*first != ';' && std::strchr(line, '=') != nullptr)
                    warn(lineNo, "a setting with a ';' on its line: the whole line is a comment, the setting is ignored");
                continue;
            }
            const char* bracket = std::strrchr(line, ']');
            if (bracket != nullptr) {
                const std::size_t end = static_cast<std::size_t>(bracket - line);
                const std::size_t nameLength = end > 1 ? end - 1 : 0;
                std::memcpy(section, line + 1, nameLength);
                section[nameLength] = '\0';
                char clean[Orvane_TextSize];
                Orvane_RemoveSpaces(section, clean);
                note(lineNo, "line " + number(lineNo) + ": section [" + std::string(clean) + "]");
                continue;
            }
            const char* equals = std::strrchr(line, '=');
            if (equals == nullptr) {
                const char* p = line;
                while (*p == ' ') ++p;
                if (*p != '\0') warn(lineNo, "text" + where + " ignored: neither a setting ('='), a section (']') nor a comment (';')");
                continue;
            }
            if (entries_.size() == Orvane_MaxIniEntries) {
                if (!overflowWarned) {
                    warn(lineNo, "more than 1024 settings: this one and every setting after it are ignored");
                    prediction_.parseLog.push_back("Orvane - more than 1024 entries in Orvane.ini, the rest are ignored");
                    overflowWarned = true;
                }
                continue;
            }
            char field[Orvane_TextSize];
            char value[Orvane_TextSize];
            const std::size_t fieldLength = static_cast<std::size_t>(equals - line);
            std::memcpy(field, line, fieldLength);
            field[fieldLength] = '\0';
            std::strcpy(value, equals + 1);
            Entry entry;
            entry.line = lineNo;
            Orvane_RemoveSpaces(section, entry.section);
            Orvane_RemoveSpaces(field, entry.field);
            Orvane_RemoveSpaces(value, entry.value);
            entries_.push_back(entry);
        }
    }

    // With a frame rate, the real travel: measured on the plug-in's own step
    // callback as X-Plane calls it, only at frames.
    std::string travel(float transit) const {
        const double t = static_cast<double>(transit);
        std::string out;
        if (t < 0.0) {
            const long frames = std::max(1L, std::lround(-t));
            out = "a step every " + number(frames) + (frames == 1 ? " frame" : " frames") + ", full travel " +
                  number(99 * frames) + " frames";
        } else {
            out = "full travel 99 x " + formatDecimal(t, 6) + " = " + formatSeconds(99.0 * t) + " s";
        }
        const double real = measureOpening(transit, fps_);
        if (real >= 0.0)
            out += "; at " + formatDecimal(fps_, 3) + " fps it opens in " + formatSeconds(real) + " s, first step to last";
        return out;
    }

    // Phase 2, the plug-in's walk: applies entries in order and stops at the first bad one.
    void walk() {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            const std::string head = "line " + number(e.line) + ": " + e.field + " = " + e.value;
            const std::string rest = restOf(i);
            if (e.section[0] == '\0') {
                warn(e.line, std::string(e.field) + " stands before any [CONFIG] section (or after '[]'): the "
                             "plug-in stops reading here without a word; this setting" + rest + " ignored");
                prediction_.result = -1;
                return;
            }
            if (std::strcmp(e.section, "CONFIG") != 0) {
                warn(e.line, std::string("[") + e.section + "] is not a valid section (only [CONFIG] is): the plug-in "
                             "stops reading here; this setting" + rest + " ignored");
                prediction_.parseLog.push_back(std::string(e.section) + " is an invalid section name");
                prediction_.result = 1;
                return;
            }
            const Orvane_FieldRow* row = nullptr;
            for (int f = 0; f < Orvane_FieldCount; ++f)
                if (std::strcmp(e.field, Orvane_Fields[f].Name) == 0) row = &Orvane_Fields[f];
            if (!row) {
                std::string hint = std::strchr(e.field, '\t') ? " (it holds a tab, which is not removed as spaces are)" : "";
                warn(e.line, std::string(e.field) + " is an unknown field" + hint + ": the plug-in stops reading here; "
                             "this setting" + rest + " ignored");
                prediction_.parseLog.push_back(std::string(e.field) + " is an invalid field");
                prediction_.result = 2;
                return;
            }
            const int door = row->Door;
            const std::string who = kDoorWords[door];
            switch (row->Kind) {
            case Orvane_FieldTransitTime: {
                const float t = static_cast<float>(std::atof(e.value));
                prediction_.transit[door] = t;
                prediction_.transitGiven[door] = true;
                note(e.line, head + "  ->  " + who + " transit time " + formatDecimal(t, 6) + " s" +
                      (t > 0.0f ? ", " + travel(t) : std::string()));
                if (t == 0.0f) {
                    warn(e.line, who + ": a transit time of 0" +
                                     (std::strcmp(e.value, "0") == 0 ? std::string() : " ('" + std::string(e.value) + "' reads as 0)") +
                                     ": the door can never move");
                } else if (t < 0.0f) {
                    long frames = std::lround(-static_cast<double>(t));
                    if (frames < 1) frames = 1;
                    warn(e.line, who + ": a negative transit time: the simulator reads a negative interval as a "
                                       "number of frames, so the door takes a step every " + number(frames) +
                                       (frames == 1 ? " frame" : " frames") + " whatever the frame rate");
                }
                break;
            }
            case Orvane_FieldHotKey: {
                char copy[Orvane_TextSize];
                std::strcpy(copy, e.value);
                const int key = Orvane_TranslateHotKey(copy);
                prediction_.slots[door].key = key;
                prediction_.slots[door].active = 1;
                note(e.line, head + "  ->  " + who + " hotkey " + describeKeyCombination(static_cast<unsigned char>(key & 0xFF), 0));
                if (key == 0)
                    warn(e.line, "'" + std::string(e.value) + "' is not a key name: the " + who +
                                     " hotkey is registered as key 0, which no key produces");
                break;
            }
            case Orvane_FieldHotKeyModifiers: {
                char copy[Orvane_TextSize];
                std::strcpy(copy, e.value);
                const int flags = Orvane_TranslateHotKeyModifier(copy);
                prediction_.slots[door].modifiers = flags;
                std::string names;
                for (int m = 0; m < Orvane_HotKeyModifierCount; ++m)
                    if (flags & Orvane_HotKeyModifiers[m].Code) names += (names.empty() ? "" : "+") + std::string(Orvane_HotKeyModifiers[m].Name);
                note(e.line, head + "  ->  " + who + " modifiers " + (names.empty() ? std::string("none") : names));
                std::strcpy(copy, e.value);
                for (char* token = std::strtok(copy, " +\n"); token != nullptr; token = std::strtok(nullptr, " +\n")) {
                    bool known = false;
                    for (int m = 0; m < Orvane_HotKeyModifierCount; ++m)
                        known = known || std::strcmp(token, Orvane_HotKeyModifiers[m].Name) == 0;
                    if (!known)
                        warn(e.line, "'" + std::string(token) +
                                         "' is not a modifier name (SHIFT, ALT, CONTROL, DOWN, UP): it adds nothing");
                }
                break;
            }
            }
        }
        prediction_.result = -1;
    }

    std::string restOf(std::size_t index) const {
        std::string lines;
        const std::size_t after = entries_.size() - index - 1;
        if (after == 0) return " is";
        for (std::size_t j = index + 1; j < entries_.size() && j < index + 9; ++j)
            lines += (lines.empty() ? "" : ", ") + number(entries_[j].line);
        if (after > 8) lines += ", ...";
        return " and the " + number(static_cast<long long>(after)) + (after == 1 ? " setting" : " settings") +
               " after it (line" + (after == 1 ? " " : "s ") + lines + ") are";
    }

    void doorWarnings() {
        for (int d = 0; d < Orvane_DoorCount; ++d) {
            const Slot& s = prediction_.slots[d];
            if (!s.active && s.modifiers != 0)
                warn(0, std::string(kDoorWords[d]) + " has modifiers but no hotkey: they have no effect");
            if (s.active && !prediction_.transitGiven[d])
                warn(0, std::string(kDoorWords[d]) + " has a hotkey but no transit time: it can never move");
        }
        for (int a = 0; a < Orvane_DoorCount; ++a)
            for (int b = a + 1; b < Orvane_DoorCount; ++b) {
                const Slot& x = prediction_.slots[a];
                const Slot& y = prediction_.slots[b];
                if (x.active && y.active && (x.key & 0xFF) == (y.key & 0xFF) && x.modifiers == y.modifiers)
                    warn(0, std::string(kDoorWords[a]) + " and " + kDoorWords[b] + " share the hotkey " +
                                describeKeyCombination(static_cast<unsigned char>(x.key & 0xFF), x.modifiers) +
                                ": one press moves both");
            }
    }

    void summary() {
        print("The plug-in will log:");
        print("  Orvane - parsing setup file");
        for (const std::string& line : prediction_.parseLog) print("  " + line);
        if (prediction_.result == 1) print("  Parse Error in Section Name");
        if (prediction_.result == 2) print("  Parse Error in Config data");
        if (prediction_.result == -1) print("  Orvane - parsing successful");
        print("Doors:");
        for (int d = 0; d < Orvane_DoorCount; ++d) {
            const Slot& s = prediction_.slots[d];
            const float t = prediction_.transit[d];
            std::string line = std::string("  ") + kDoorWords[d] + ": ";
            line += t == 0.0f ? std::string("never moves") : "transit time " + formatDecimal(t, 6) + " s, " + travel(t);
            line += s.active ? ", hotkey " + describeKeyCombination(static_cast<unsigned char>(s.key & 0xFF), s.modifiers)
                             : std::string(", no hotkey");
            print(line);
        }
        print("X-Plane commands, for its keyboard and joystick settings (every door has them, hotkey or not):");
        for (int d = 0; d < Orvane_DoorCount; ++d) {
            std::string line = std::string("  ") + kDoorWords[d] + ":";
            for (int c = 0; c < Orvane_CommandCount; ++c)
                if (Orvane_Commands[c].Door == d) line += std::string(" ") + Orvane_Commands[c].Name;
            print(line);
        }
    }

    // The plug-in's own parser on the same file must agree with the above.
    bool crossCheck(const std::string& path) {
        orvane_host::Host host;
        orvane_host::CurrentHost current(host);
        for (int d = 0; d < Orvane_DoorCount; ++d) *Orvane_Doors[d].TransitTime = 0.0f;
        const int result = Orvane_ParseSetupFile(path.c_str());
        std::vector<std::string> problems;
        if (result != prediction_.result)
            problems.push_back("result " + number(result) + ", explained as " + number(prediction_.result));
        for (int d = 0; d < Orvane_DoorCount; ++d) {
            const float t = *Orvane_Doors[d].TransitTime;
            if (std::memcmp(&t, &prediction_.transit[d], sizeof t) != 0)
                problems.push_back(std::string(kDoorWords[d]) + " transit time " + formatDecimal(t, 6));
            const Slot& s = prediction_.slots[d];
            if (Orvane_Hotkeys[d].GetHotKey() != s.key || Orvane_Hotkeys[d].GetHotKeyModifier() != s.modifiers ||
                (Orvane_Hotkeys[d].GetHotKeyActive() != 0) != (s.active != 0))
                problems.push_back(std::string(kDoorWords[d]) + " hotkey slot");
        }
        std::string expectedLog;
        for (const std::string& line : prediction_.parseLog) expectedLog += line + "\n";
        if (host.log.text() != expectedLog) problems.push_back("log " + host.log.text());
        if (problems.empty()) return true;
        for (const std::string& p : problems) print("internal error: the plug-in's parser disagrees: " + p);
        return false;
    }

    struct Note {
        int line;
        std::string text;
    };
    std::vector<Note> notes_;
    std::FILE* out_;
    double fps_;
    std::vector<Entry> entries_;
    Prediction prediction_;
    int warnings_ = 0;
    int longWarned_ = 0;
};

}  // namespace

int checkSetupFile(const std::string& path, double fps, std::FILE* out) {
    Checker checker(out, fps);
    const int status = checker.run(path);
    std::fflush(out);
    return status;
}

}  // namespace orvane_sim
