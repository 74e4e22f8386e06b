#include "ExitStatus.h"

#include "Scenario.h"

namespace orvane_sim {

const ExitStatusRow kExitStatuses[] = {
    {kExitMet, "every expectation was met and no fault was seen (a warning is no fault)"},
    {kExitFailed, "an expectation failed, a fault was seen, or the objects read hold a problem"},
    {kExitNotRun,
     "the scenario could not be read, an option was wrong, an output file cannot be written (said before the run "
     "starts) or a plug-in was not loaded"},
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
    return out;
}

std::string exitStatusTable() {
    std::string out = "| exit status | when |\n|---|---|\n";
    for (const ExitStatusRow& row : kExitStatuses)
        out += "| " + std::to_string(static_cast<int>(row.status)) + " | " + markdownText(row.meaning) + " |\n";
    return out;
}

}  // namespace orvane_sim
