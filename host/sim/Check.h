// The setup-file check of orvane-check, orvane-sim --check and the web page:
// how the plug-in will read a file, line by line, with every problem in it at
// once, and how each door then moves. It needs the plug-in's core and the
// host's flight-loop scheduler alone (Travel.h), no plug-in and no simulator.
#ifndef ORVANE_SIM_CHECK_H
#define ORVANE_SIM_CHECK_H

#include <cstdio>
#include <string>
#include <vector>

#include "Chart.h"

// A setup file's bytes (the plug-in's core, SetupFile.h).
struct Orvane_SetupBytes;

namespace orvane_sim {

// One line of the report's listing, as it reads after "warning: " and
// "line N: ".
struct CheckFinding {
    int line = 0;          // the line of the file it is about, from 1; 0: the file or a door as a whole
    bool warning = false;  // a problem, where the rest say what a line does
    bool applied = true;   // false: a setting after the one that ends the reading, examined only
    std::string text;
};

// A door as the plug-in holds it after reading the file.
struct CheckedDoor {
    std::string label;        // "missile door"
    float transitTime = 0.0f;
    bool hotkey = false;      // the file gives it a hotkey
    std::string key;          // "F5"; a key code the key table has no name for as "0x00"
    std::string modifiers;    // "SHIFT+CONTROL"; empty for none
    std::string fires;        // "as the key goes down", "as the key is released", "on no key event"
    std::string travel;       // the report's words for its travel; empty when it does not move
    double opening = -1.0;    // seconds from its first step to its last at the frame rate (measureOpening)
    std::vector<DoorPoint> points;  // that opening, the door's value from its command on, at 0
};

struct CheckReport {
    std::string text;  // the report, as orvane-check prints it
    int status = 0;    // orvane-check's exit status: 0 no warnings, 1 warnings
    int warnings = 0;  // as its last line counts them
    std::vector<CheckFinding> findings;  // the listing's first ones, in its order
    std::size_t findingsLeftOut = 0;     // and how many more the listing has
    std::vector<CheckedDoor> doors;      // in door order
};

// Checks a setup file's bytes, as Orvane_ReadSetupFileBytes gives them
// (Bytes not null). fps > 0 adds the travel times at that frame rate. The
// report keeps the first `maxFindings` findings of its listing apart.
CheckReport checkSetupBytes(Orvane_SetupBytes bytes, double fps, std::size_t maxFindings = 0);

// The file's lines as the plug-in counts them (every line end ends one, a
// UTF-8 byte order mark is no part of the first, nothing past the bytes the
// reading looks at), shown as the report shows text: a tab as \t, bytes
// outside printable ASCII as \xNN. At most `maxLines` lines, each cut after
// `maxLength` characters; `cut` says whether any were left out or cut.
std::vector<std::string> setupFileLines(Orvane_SetupBytes bytes, std::size_t maxLines, std::size_t maxLength,
                                        bool* cut);

// What the check says, on standard error with exit status 2, of a setup
// file at `path` it cannot read: `why` is "cannot be opened", "is a folder,
// not a file" and the like. The message begins with `program`.
std::string unreadableSetupFile(const char* program, const std::string& path, const std::string& why);

// Explains how the plug-in will read a setup file, line by line, with every
// problem in it and the log lines the plug-in will write. fps > 0 adds the
// travel times at that frame rate. Returns 0 without warnings, 1 with
// warnings, 2 when the plug-in could not read the file (the message, on
// stderr, begins with `program`).
int checkSetupFile(const std::string& path, double fps, std::FILE* out, const char* program = "orvane-sim");

// Each door's transit time, in door order, after the plug-in's start-up
// reads the setup file at `path` over the times `before`: a door the file
// does not set keeps its time, and a file that cannot be read changes none.
std::vector<float> transitTimesAfterReading(const std::string& path, const std::vector<float>& before);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_CHECK_H
