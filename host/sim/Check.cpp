// The setup-file check of orvane-sim --check and orvane-check: how the
// plug-in will read a file, line by line, with every problem in it at once.
// The reading is the plug-in's own (the reader and walk of its core), which
// hands over a note for each thing it meets and returns the settings; the log
// lines shown are what the plug-in's own start-up read writes for the same
// file.
#include "Check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "DoorMotion.h"
#include "Doors.h"
#include "Files.h"
#include "FlightLoops.h"
#include "Format.h"
#include "HotkeyEvents.h"
#include "KeyTables.h"
#include "Keys.h"
#include "SetupLog.h"
#include "TextForm.h"
#include "TextRuns.h"
#include "Travel.h"

namespace orvane_sim {

using orvane_host::formatDecimal;
using orvane_host::formatSeconds;

namespace {

std::string number(long long n) { return formatDecimal(static_cast<double>(n), 0); }

// "UTF-16, little-endian": how the file's first bytes say it is UTF-16;
// empty for anything else.
std::string utf16Form(const char* bytes, std::size_t size) {
    const Orvane_TextForm form = Orvane_GuessTextForm(bytes, size);
    switch (form) {
    case Orvane_TextUtf16LeMark:
        return std::string("UTF-16, little-endian, with the byte order mark ") + Orvane_Utf16MarkText(form);
    case Orvane_TextUtf16BeMark:
        return std::string("UTF-16, big-endian, with the byte order mark ") + Orvane_Utf16MarkText(form);
    case Orvane_TextUtf16Le: return "UTF-16, little-endian";
    case Orvane_TextUtf16Be: return "UTF-16, big-endian";
    case Orvane_TextBytes:
    case Orvane_TextUtf8Mark: break;
    }
    return "";
}

// Tabs and the other bytes that show as nothing, or as something else,
// written out.
std::string visible(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    appendReplacing(
        out, text, [](unsigned char c) { return c < 0x20 || c >= 0x7F || c == '\\'; },
        [](unsigned char c, std::string& into) {
            if (c == '\t') {
                into += "\\t";
            } else if (c == '\\') {
                into += "\\\\";
            } else {
                into += "\\x";
                into += kHex[c >> 4];
                into += kHex[c & 15];
            }
        });
    return out;
}

// A note of the plug-in's, kept past the call that handed it over.
struct Note {
    Orvane_SetupNoteKind kind = Orvane_NoteEntry;
    int line = 0;
    int column = 1;
    bool applied = true;
    bool supposed = false;  // as the entry reads once [CONFIG] stands above it (Orvane_SetupNote::Supposed)
    int entry = -1;  // index into Checker::entries_
    int door = -1;  // the door whose field the entry sets
    Orvane_FieldKind field = Orvane_FieldTransitTime;
    std::string text;
    int length = 0;
    float seconds = 0.0f;
    int code = 0;
    Orvane_NoteLogging logging = Orvane_NotLogged;
    std::string message;  // the plug-in's words for it
    std::string suggestion;  // the name the writer may have meant, if any
};

struct Entry {
    int line;
    bool applied;
    std::string section, field, value;
};

// A door's opening at the check's frame rate, as measureOpening gives it.
struct Opening {
    double seconds = -1.0;
    std::vector<DoorPoint> points;
};

class Checker {
public:
    Checker(double fps, std::size_t maxFindings) : fps_(fps), maxFindings_(maxFindings) {}

    CheckReport run(Orvane_SetupBytes bytes) {
        const Orvane_Settings settings = Orvane_ReadSetupBytes(bytes, &Checker::onNote, this, 1);
        const std::vector<std::string> log = pluginLog(bytes);

        // The doors and slots as the plug-in holds them after reading the file.
        Orvane_ApplySettings(settings, doors_, slots_);
        encodingWarning(bytes);
        print("How the plug-in reads this setup file:");
        std::stable_sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) { return a.line < b.line; });
        for (const Note& n : notes_)
            if (!n.supposed) explain(n);
        // Apart from what the plug-in reads: what the settings it does not
        // read for want of [CONFIG] would give once it is in place.
        if (std::any_of(notes_.begin(), notes_.end(), [](const Note& n) { return n.supposed; })) {
            print("Once [CONFIG] stands above the settings outside it (or in place of another section's name), "
                  "they would read:");
            for (const Note& n : notes_)
                if (n.supposed) explain(n);
        }
        doorWarnings();
        print("The plug-in will log:");
        for (const std::string& line : log) print("  " + visible(line));
        doors();
        print(warnings_ == 0 ? "no warnings" : number(warnings_) + (warnings_ == 1 ? " warning" : " warnings"));
        report_.status = warnings_ == 0 ? 0 : 1;
        report_.warnings = warnings_;
        return report_;
    }

    // What the plug-in's own start-up logs for this file: its read, then
    // its hotkeys' registration.
    static std::vector<std::string> pluginLog(Orvane_SetupBytes bytes) {
        std::string text;
        const Orvane_Log log = {&Checker::collectLog, &text};
        Orvane_DoorStateSet doors = Orvane_LoadStates();
        Orvane_Hotkey slots[Orvane_DoorCount];
        Orvane_ApplySettings(Orvane_LoadSetupBytes(bytes, log), doors, slots);
        for (int d = 0; d < Orvane_DoorCount; ++d) {
            char line[Orvane_TextSize];
            Orvane_DescribeHotKeyRegistration(slots[d], d, line, sizeof(line));
            text += line;
        }
        std::vector<std::string> lines;
        for (std::size_t begin = 0; begin < text.size();) {
            std::size_t end = text.find('\n', begin);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(begin, end - begin));
            begin = end + 1;
        }
        return lines;
    }

private:
    static void onNote(const Orvane_SetupNote* in, void* refcon) { static_cast<Checker*>(refcon)->keep(*in); }

    void keep(const Orvane_SetupNote& in) {
        Note n;
        n.kind = in.Kind;
        n.line = in.Line;
        n.column = in.Column;
        n.applied = in.Applied != 0;
        n.supposed = in.Supposed != 0;
        n.door = in.Door;
        n.field = in.Field;
        n.text = in.Text;
        n.length = in.Length;
        n.seconds = in.Seconds;
        n.code = in.Code;
        if (in.Suggestion != nullptr) n.suggestion = in.Suggestion;
        if (in.Entry != nullptr) {
            if (in.Entry != lastEntry_) {
                entries_.push_back({in.Line, in.Applied != 0, in.Entry->Section, in.Entry->Field, in.Entry->Value});
                lastEntry_ = in.Entry;
            }
            n.entry = static_cast<int>(entries_.size()) - 1;
        }
        char message[Orvane_NoteTextSize];
        n.logging = Orvane_DescribeSetupNote(&in, message, sizeof(message));
        n.message = message;
        notes_.push_back(n);
    }

    static void collectLog(const char* text, void* refcon) { *static_cast<std::string*>(refcon) += text; }

    void print(const std::string& text) {
        report_.text += text;
        report_.text += '\n';
    }

    // A line of the listing: what a line of the file does, or a problem
    // with it (without a note, with the file or a door as a whole).
    void say(const Note* n, bool warning, const std::string& said) {
        const std::string text = n && n->supposed ? kOnceInConfig + said : said;
        if (report_.findings.size() < maxFindings_) {
            CheckFinding finding;
            finding.line = n ? n->line : 0;
            finding.warning = warning;
            finding.applied = n ? n->applied : true;
            finding.text = text;
            report_.findings.push_back(finding);
        } else {
            ++report_.findingsLeftOut;
        }
        if (warning) ++warnings_;
        print((warning ? "warning: " : "") + (n ? at(*n) : std::string()) + text);
    }
    void warn(const Note* n, const std::string& text) { say(n, true, text); }

    // The plug-in reads bytes: a file saved as UTF-16 shows it next to
    // nothing but NUL bytes and the first letter of each line.
    void encodingWarning(Orvane_SetupBytes bytes) {
        const std::string form = utf16Form(bytes.Bytes, bytes.Size);
        if (form.empty()) return;
        warn(nullptr, "the file is " + form + ", but the plug-in reads one byte as one character and finds next to "
                      "nothing in it: save it as UTF-8 or ANSI (Notepad: Save As, Encoding)");
    }

    static std::string at(const Note& n) {
        return "line " + number(n.line) +
               (n.supposed ? std::string(", ") : n.applied ? std::string(": ") : std::string(", not applied: "));
    }
    // What a line would give once [CONFIG] stands above it: its finding's
    // text begins so, the page's as the report's.
    static constexpr const char* kOnceInConfig = "once [CONFIG] is in place: ";

    // In the words of the note's kind: the checker's own, or the plug-in's
    // log line.
    void explain(const Note& n) {
        const Orvane_NoteKindRow& row = Orvane_NoteKind(n.kind);
        if (row.Checked == Orvane_NotChecked) return;
        std::string text;
        if (row.CheckWords != nullptr) {
            text = checkWords(row.CheckWords, n);
        } else {
            static const std::string kPrefix = "Orvane - ";
            const bool prefixed = n.message.compare(0, kPrefix.size(), kPrefix) == 0;
            text = visible(prefixed ? n.message.substr(kPrefix.size()) : n.message);
        }
        say(&n, row.Checked == Orvane_CheckedAsProblem, text);
    }

    std::string checkWords(const char* words, const Note& n) {
        Orvane_SetupNote note;
        std::memset(&note, 0, sizeof note);
        note.Kind = n.kind;
        note.Line = n.line;
        note.Column = n.column;
        note.Door = n.door;
        note.Field = n.field;
        note.Text = n.text.c_str();
        note.Length = n.length;
        note.Suggestion = n.suggestion.empty() ? nullptr : n.suggestion.c_str();
        note.Seconds = n.seconds;
        note.Code = n.code;
        note.Applied = n.applied;
        Words out{this, &n, std::string()};
        const Orvane_NoteWriter writer = {&Words::append, &Words::appendVisible, &Words::appendPart, &out};
        Orvane_WriteNoteWords(words, &note, writer);
        return out.text;
    }

    // The checker's words of a note, and the parts only the checker knows.
    struct Words {
        Checker* checker;
        const Note* note;
        std::string text;
        static void append(const char* text, std::size_t length, void* refcon) {
            static_cast<Words*>(refcon)->text.append(text, length);
        }
        static void appendVisible(const char* text, std::size_t length, void* refcon) {
            static_cast<Words*>(refcon)->text += visible(std::string(text, length));
        }
        static int appendPart(const char* name, std::size_t length, const Orvane_SetupNote*, void* refcon) {
            Words& words = *static_cast<Words*>(refcon);
            const std::string part(name, length);
            const Note& n = *words.note;
            if (part == "entry") {
                words.text += words.checker->entryText(n);
            } else if (part == "stops") {
                words.text += words.checker->stops(n);
            } else if (part == "from-column") {
                if (n.column > 1) words.text += " (from character " + number(n.column) + ")";
            } else {
                return 0;
            }
            return 1;
        }
    };

    // Where the walk ends: what is left unapplied.
    std::string stops(const Note& n) const {
        if (!n.applied) return "";
        std::vector<int> after;
        for (std::size_t j = static_cast<std::size_t>(n.entry) + 1; j < entries_.size(); ++j)
            after.push_back(entries_[j].line);
        std::string out = ": the plug-in stops reading here; this setting";
        if (after.empty()) return out + " is not applied";
        std::string lines;
        for (std::size_t j = 0; j < after.size() && j < 8; ++j) lines += (j == 0 ? "" : ", ") + number(after[j]);
        if (after.size() > 8) lines += ", ...";
        return out + " and the " + number(static_cast<long long>(after.size())) +
               (after.size() == 1 ? " setting" : " settings") + " after it (line" + (after.size() == 1 ? " " : "s ") +
               lines + ") are not applied";
    }

    std::string entryText(const Note& n) {
        const Entry& e = entries_[static_cast<std::size_t>(n.entry)];
        const std::string head = visible(e.field) + " = " + visible(e.value) + "  ->  " + doorLabel(n.door);
        switch (n.field) {
        case Orvane_FieldTransitTime:
            return head + " transit time " + formatDecimal(n.seconds, 6) + " s" +
                   (n.seconds > 0.0f ? ", " + travel(n.seconds) : std::string());
        case Orvane_FieldHotKey:
            return head + " hotkey " + describeKeyCombination(static_cast<unsigned char>(n.code & 0xFF), 0);
        case Orvane_FieldHotKeyModifiers: {
            const std::string names = modifierNames(n.code);
            return head + " modifiers " + (names.empty() ? std::string("none") : names);
        }
        case Orvane_FieldKindCount: break;
        }
        return head;
    }

    static std::string modifierNames(int flags) {
        char names[Orvane_TextSize];
        Orvane_GetHotKeyModifersDescription(flags, names);
        return names;
    }

    // The opening at the frame rate, measured once for each transit time:
    // the travel of a door and of every entry that gives it are the same.
    const Opening& opening(float transit) {
        auto found = openings_.find(transit);
        if (found != openings_.end()) return found->second;
        Opening& measured = openings_[transit];
        measured.seconds = measureOpening(transit, fps_, &measured.points);
        return measured;
    }

    // With a frame rate, the real travel: measured on the plug-in's own step
    // callback as X-Plane calls it, only at frames.
    std::string travel(float transit) {
        const double t = static_cast<double>(transit);
        const double steps = Orvane_FullTravelSteps;
        std::string out;
        if (t < 0.0) {
            const double frames = orvane_host::framesOfNegativeInterval(t);
            out = "a step every " + formatDecimal(frames, 0) + (frames == 1.0 ? " frame" : " frames") + ", full travel " +
                  formatDecimal(steps * frames, 0) + " frames";
        } else {
            out = "full travel " + number(Orvane_FullTravelSteps) + " x " + formatDecimal(t, 6) + " = " +
                  formatSeconds(steps * t) + " s";
        }
        const double real = opening(transit).seconds;
        if (real >= 0.0)
            out += "; at " + formatDecimal(fps_, 3) + " fps it opens in " + formatSeconds(real) + " s, first step to last";
        else if (real == kOpeningTooLongToMeasure)
            out += "; at " + formatDecimal(fps_, 3) + " fps too long to measure";
        return out;
    }

    bool transitGiven(int door) const {
        for (const Note& n : notes_)
            if (n.kind == Orvane_NoteEntry && n.applied && n.field == Orvane_FieldTransitTime && n.door == door)
                return true;
        return false;
    }

    // From what the plug-in's slots hold after the read.
    void doorWarnings() {
        for (int d = 0; d < Orvane_DoorCount; ++d) {
            Orvane_Hotkey& s = slots_[d];
            if (!s.GetHotKeyActive() && s.GetHotKeyModifier() != 0)
                warn(nullptr, std::string(doorLabel(d)) + " has modifiers but no hotkey: they have no effect");
            if (s.GetHotKeyActive() && events(s) == 0)
                warn(nullptr, std::string(doorLabel(d)) + "'s modifiers name both DOWN and UP, which no key event has: "
                                                          "its hotkey never fires; leave both out to have it fire when "
                                                          "the key goes down");
            if (s.GetHotKeyActive() && !transitGiven(d))
                warn(nullptr, std::string(doorLabel(d)) + " has a hotkey but no transit time: it can never move");
        }
        // A key of 0 is a name that is not a key, noted where it stands.
        for (int a = 0; a < Orvane_DoorCount; ++a)
            for (int b = a + 1; b < Orvane_DoorCount; ++b) {
                Orvane_Hotkey& x = slots_[a];
                Orvane_Hotkey& y = slots_[b];
                const int key = x.GetHotKey() & 0xFF;
                if (x.GetHotKeyActive() && y.GetHotKeyActive() && key != 0 && key == (y.GetHotKey() & 0xFF) &&
                    x.GetHotKeyModifier() == y.GetHotKeyModifier())
                    warn(nullptr, std::string(doorLabel(a)) + " and " + doorLabel(b) + " share the hotkey " +
                                      describeKeyCombination(static_cast<unsigned char>(key), x.GetHotKeyModifier()) +
                                      ": one press moves both");
            }
    }

    // X-Plane fires a hotkey on each key event whose flags equal its own:
    // the plug-in adds DOWN to modifiers that name neither DOWN nor UP. The
    // key events the slot's hotkey fires on: DOWN, UP, or 0 for none, as
    // DOWN+UP fires on no event.
    static int events(Orvane_Hotkey& s) {
        const int events = Orvane_RegisteredHotKeyFlags(s.GetHotKeyModifier()) & (Orvane_DownFlag | Orvane_UpFlag);
        return events == (Orvane_DownFlag | Orvane_UpFlag) ? 0 : events;
    }
    static std::string fires(Orvane_Hotkey& s) {
        switch (events(s)) {
        case Orvane_DownFlag: return "as the key goes down";
        case Orvane_UpFlag: return "as the key is released";
        default: return "on no key event";
        }
    }

    void doors() {
        print("Doors:");
        bool hotkeys = false;
        for (int d = 0; d < Orvane_DoorCount; ++d) {
            Orvane_Hotkey& s = slots_[d];
            CheckedDoor door;
            door.label = doorLabel(d);
            door.transitTime = doors_.Door[d].TransitTime;
            door.hotkey = s.GetHotKeyActive() != 0;
            const unsigned char key = static_cast<unsigned char>(s.GetHotKey() & 0xFF);
            std::string line = "  " + door.label + ": ";
            if (door.transitTime == 0.0f) {
                line += "does not move after start-up (transit time 0)";
            } else {
                door.travel = travel(door.transitTime);
                door.opening = opening(door.transitTime).seconds;
                door.points = opening(door.transitTime).points;
                line += "transit time " + formatDecimal(door.transitTime, 6) + " s, " + door.travel;
            }
            if (door.hotkey) {
                door.key = describeKeyCombination(key, 0);
                door.modifiers = modifierNames(s.GetHotKeyModifier());
                door.fires = fires(s);
                line += ", hotkey " + describeKeyCombination(key, s.GetHotKeyModifier()) + " (fires " + door.fires + ")";
            } else {
                line += ", no hotkey";
            }
            hotkeys = hotkeys || door.hotkey;
            print(line);
            report_.doors.push_back(door);
        }
        if (hotkeys)
            print("  A hotkey fires once, as its key goes down: DOWN is implied when a door's modifiers name neither "
                  "DOWN nor UP. UP in a door's modifiers makes its hotkey fire as the key is released.");
        print("X-Plane commands, for its keyboard and joystick settings (every door has them, hotkey or not):");
        for (int d = 0; d < Orvane_DoorCount; ++d) {
            std::string line = std::string("  ") + doorLabel(d) + ":";
            for (const Orvane_DoorCommand& command : Orvane_DoorTable[d].Commands) line += std::string(" ") + command.Name;
            print(line);
        }
    }

    double fps_;
    std::size_t maxFindings_;
    CheckReport report_;
    std::vector<Note> notes_;
    std::vector<Entry> entries_;
    const Orvane_IniEntry* lastEntry_ = nullptr;
    Orvane_DoorStateSet doors_ = Orvane_LoadStates();
    Orvane_Hotkey slots_[Orvane_DoorCount];
    std::map<float, Opening> openings_;
    int warnings_ = 0;
};

}  // namespace

std::vector<float> transitTimesAfterReading(const std::string& path, const std::vector<float>& before) {
    // The plug-in's reading, applied to doors of our own that hold the times before.
    Orvane_DoorStateSet doors = Orvane_LoadStates();
    for (int d = 0; d < Orvane_DoorCount; ++d)
        doors.Door[d].TransitTime = static_cast<std::size_t>(d) < before.size() ? before[d] : 0.0f;
    Orvane_Hotkey slots[Orvane_DoorCount];
    Orvane_ApplySettings(Orvane_ReadSetupFile(path.c_str(), [](const Orvane_SetupNote*, void*) {}, nullptr, 0), doors,
                         slots);
    std::vector<float> after(Orvane_DoorCount);
    for (int d = 0; d < Orvane_DoorCount; ++d) after[d] = doors.Door[d].TransitTime;
    return after;
}

CheckReport checkSetupBytes(Orvane_SetupBytes bytes, double fps, std::size_t maxFindings) {
    return Checker(fps, maxFindings).run(bytes);
}

std::vector<std::string> setupFileLines(Orvane_SetupBytes bytes, std::size_t maxLines, std::size_t maxLength,
                                        bool* cut) {
    *cut = false;
    std::vector<std::string> lines;
    std::size_t size = std::min<std::size_t>(bytes.Size, Orvane_MaxSetupFileBytes);
    if (bytes.Bytes == nullptr) return lines;
    std::size_t skip = Orvane_ByteOrderMark(bytes.Bytes, size) == Orvane_TextUtf8Mark ? Orvane_ByteOrderMarkSize : 0;
    Orvane_LineSource source = Orvane_MakeLineSource(bytes.Bytes + skip, size - skip);
    char piece[Orvane_TextSize];
    std::string line;
    int consumed = 0;
    for (int stored; (stored = Orvane_ReadPiece(source, piece, sizeof piece, &consumed)) >= 0;) {
        const bool ended = stored > 0 && (piece[stored - 1] == '\r' || piece[stored - 1] == '\n');
        if (line.size() < maxLength) line.append(piece, static_cast<std::size_t>(ended ? stored - 1 : stored));
        if (!ended) continue;
        if (lines.size() == maxLines) {
            *cut = true;
            return lines;
        }
        if (line.size() > maxLength) {
            line.resize(maxLength);
            *cut = true;
        }
        lines.push_back(visible(line));
        line.clear();
    }
    if (!line.empty()) {
        if (lines.size() == maxLines) {
            *cut = true;
        } else {
            if (line.size() > maxLength) {
                line.resize(maxLength);
                *cut = true;
            }
            lines.push_back(visible(line));
        }
    }
    if (bytes.Size > size) *cut = true;
    return lines;
}

std::string unreadableSetupFile(const char* program, const std::string& path, const std::string& why) {
    const std::vector<std::string> log = Checker::pluginLog(Orvane_SetupBytes{nullptr, 0});
    return std::string(program) + ": the setup file " + path + " " + why + "; the plug-in would log \"" +
           (log.empty() ? "" : log.back()) + "\"\n";
}

int checkSetupFile(const std::string& path, double fps, std::FILE* out, const char* program) {
    if (path.size() >= Orvane_PathSize) {
        std::fprintf(stderr, "%s: the path %s is longer than the %d characters the plug-in takes\n", program,
                     path.c_str(), Orvane_PathSize - 1);
        return 2;
    }
    // What is no regular file the plug-in does not open either: it neither
    // waits on a FIFO nor reads a device for ever.
    std::string why;
    const Orvane_SetupBytes bytes = isRegularFile(path, &why) ? Orvane_ReadSetupFileBytes(path.c_str())
                                                              : Orvane_SetupBytes{nullptr, 0};
    if (bytes.Bytes == nullptr) {
        const std::string message = unreadableSetupFile(program, path, why.empty() ? "cannot be opened" : why);
        std::fputs(message.c_str(), stderr);
        return 2;
    }
    const CheckReport report = checkSetupBytes(bytes, fps);
    std::fwrite(report.text.data(), 1, report.text.size(), out);
    std::fflush(out);
    return report.status;
}

}  // namespace orvane_sim
