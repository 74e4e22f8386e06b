// What a scenario's transcript says of its outcome, written by the runner
// and read back by a run of several scenarios (Suite.h): the line of a
// failed expectation and the closing result line.
#ifndef ORVANE_SIM_OUTCOME_H
#define ORVANE_SIM_OUTCOME_H

#include <string>

namespace orvane_sim {

struct RunCounts {
    long long met = 0;         // expectations met
    long long failed = 0;      // expectations failed
    long long unexpected = 0;  // faults no expectation named
    long long warnings = 0;    // misuse X-Plane tolerates of a plug-in found in the simulator folder
    long long setupWarnings = 0;  // orvane-check's warnings of the setup files the plug-in read
    long long objectProblems = -1;  // problems in the aircraft's objects; < 0: no objects read
};

// "result: 3 expectations met, 0 failed, 0 unexpected faults[, 2 warnings][,
// 0 problems in the objects][, 1 setup-file warning]".
std::string resultText(const RunCounts& counts);
// The counts from a transcript line "[4.500] result: ...": false for any other line.
bool readResultLine(const std::string& line, RunCounts* counts);

// "FAIL line 12: expect ramp = 99: got 45", the text of a failed
// expectation's line after its time; of a requirement the command line
// made, "FAIL --clean-setup-file: ...".
std::string failureText(int line, const std::string& source, const std::string& got);
std::string failureText(const std::string& option, const std::string& got);
// From a transcript line "[2.000] FAIL line 12: ...", the text after
// "FAIL "; false for any other line.
bool readFailureLine(const std::string& line, std::string* text);

// "fault: TEXT", "fault of SIGNATURE: TEXT" (or "warning ..."), as a
// misuse's line says it after its time and the plug-in's label.
std::string misuseText(bool warning, const std::string& signature, const std::string& text);
// Whether a transcript line is a fault's (not a warning's), with its text
// after its time and its kind: "companion: TEXT" for "[1.000] companion:
// fault of SIGNATURE: TEXT".
bool readFaultLine(const std::string& line, std::string* text);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_OUTCOME_H
