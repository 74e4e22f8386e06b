#include "ExitStatus.h"

#include "Scenario.h"

namespace orvane_sim {

namespace {

// Of several scenarios (Suite.cpp).
const char kOfSeveral[] =
    "of several scenarios, the run exits with the highest status of any of them; with 2 also when a folder given "
    "holds none";

}  // namespace

const ExitStatusRow kExitStatuses[] = {
    {kExitMet, "every expectation was met and no fault was seen (a warning is no fault)"},
    {kExitFailed,
     "an expectation failed, or a fault was seen, or a problem in the aircraft's objects (see \"The aircraft's "
     "objects\")"},
    {kExitNotRun,
     "the scenario could not be read or run: a mistake in it, an option that was wrong, a file it reads that is no "
     "regular file or too large, an output file that cannot be written (said before the run starts), a plug-in "
     "that was not loaded, or a run longer than orvane-sim runs"},
    {kExitCrashed,
     "a plug-in crashed (a segmentation fault, an abort, a floating-point trap; on Windows an exception that "
     "nothing handled): the transcript up to the crash is written, then a line naming the plug-in, the call it was "
     "in and the signal"},
};
const int kExitStatusCount = sizeof kExitStatuses / sizeof kExitStatuses[0];

std::string exitStatusHelp() {
    std::string out = "Exit status:\n";
    for (const ExitStatusRow& row : kExitStatuses)
        out += "  " + std::to_string(static_cast<int>(row.status)) + "  " + row.meaning + "\n";
    return out + "  " + kOfSeveral + "\n";
}

std::string exitStatusTable() {
    std::string out = "| exit status | when |\n|---|---|\n";
    for (const ExitStatusRow& row : kExitStatuses)
        out += "| " + std::to_string(static_cast<int>(row.status)) + " | " + markdownText(row.meaning) + " |\n";
    std::string sentence = kOfSeveral;
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
    return out + "\n" + sentence + ".\n";
}

}  // namespace orvane_sim
