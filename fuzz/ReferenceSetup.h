// A second reading of Orvane.ini, written from the reading rules of the
// README ("How the file is read", "Fields", "Log lines") and not from the
// plug-in's reader: what the doors and hotkey slots must hold after a start
// and every line the start-up must log. The fuzz targets read each input
// with both and fail on any difference.
//
// It covers files below the plug-in's 4 MiB bound (the targets' inputs are
// far smaller); the bound itself is the unit tests' and the scenarios'.
#ifndef ORVANE_FUZZ_REFERENCESETUP_H
#define ORVANE_FUZZ_REFERENCESETUP_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvane_fuzz {

constexpr int kDoors = 7;

// The key names and codes, built from the key table's groups of names with
// consecutive codes.
int KeyCode(const std::string& name);
bool IsKeyName(const std::string& name);
bool IsModifierName(const std::string& name);

// One log line of the start-up's read, or a family of lines where the
// plug-in picks words the reading rules leave open (the nearest name it
// suggests, the figures of a long transit time).
struct ExpectedLine {
    enum Kind {
        Exact,           // text
        UnknownKey,      // text, then nothing or "; did you mean KEY?"
        UnknownModifier, // text, then nothing or "; did you mean MODIFIER[+MODIFIER...]?"
        UnknownField,    // text, then nothing or "; did you mean FIELD?"
        LongTransitTime, // text up to the travel's figure; number: as written, seconds: its value
        // text up to the modifiers to write; number: the door's modifier field; names: those modifiers when every
        // name written is the table's (or several run together), else empty: then any of the table's, or the words
        // for none
        KeyWithModifiers
    };
    Kind kind = Exact;
    std::string text;
    std::string number;
    std::string names;
    double seconds = 0.0;
};

struct ExpectedSlot {
    int key = 0;
    int modifiers = 0;
    int active = 0;
    int registeredFlags = 0;  // the flags its hotkey is registered with
};

struct SetupExpectation {
    // -1 every entry applied, 1 an entry outside CONFIG or under another
    // section, 2 an unknown field.
    int result = -1;
    // The transit times the file sets (the others keep theirs); `transitRead`
    // is the value as a double, before it becomes a float.
    bool transitGiven[kDoors] = {};
    double transitRead[kDoors] = {};
    ExpectedSlot slots[kDoors];
    // After "Orvane - setup file PATH": "Orvane - parsing setup file", the
    // lines of the read, the outcome, then a line for each hotkey the start
    // registers with DOWN added.
    std::vector<ExpectedLine> log;
};

SetupExpectation ReadSetupFileAsDocumented(const std::uint8_t* data, std::size_t size);

// Whether `line` is one of the lines `expected` stands for; `why` says how
// it is not.
bool LineMatches(const ExpectedLine& expected, const std::string& line, std::string* why);

}  // namespace orvane_fuzz

#endif  // ORVANE_FUZZ_REFERENCESETUP_H
