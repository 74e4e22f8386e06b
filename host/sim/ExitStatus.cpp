#include "ExitStatus.h"

#include "Format.h"
#include "Scenario.h"

namespace orvane_sim {

// In the order of the statuses. With several scenarios the run exits with
// the highest status of any of them (Suite.cpp).
const ExitStatusRow kExitStatuses[] = {
    {kExitPassed, "every expectation met, no fault (a warning is none)",
     "every expectation was met and no fault seen (a warning is no fault, see \"Faults and warnings\")"},
    {kExitFailed, "an expectation failed or a fault was seen", "an expectation failed or a fault was seen"},
    {kExitNotRun, "a scenario could not be read or run, or an option was wrong",
     "the scenario could not be read or run: a mistake in it, an option that was wrong, a file it reads that is no "
     "regular file or too large, an output file that cannot be written (said before the run starts), a plug-in "
     "that was not loaded, or a run longer than orvane-sim runs"},
};
const int kExitStatusCount = sizeof kExitStatuses / sizeof kExitStatuses[0];

std::string exitStatusHelp() {
    std::string out = "Exit status:\n";
    for (int i = 0; i < kExitStatusCount; ++i)
        out += "  " + orvane_host::formatInteger(kExitStatuses[i].status) + "  " + kExitStatuses[i].brief + "\n";
    return out + "  of several scenarios, the highest of theirs\n";
}

std::string exitStatusTable() {
    std::string out = "| exit status | when |\n|---|---|\n";
    for (int i = 0; i < kExitStatusCount; ++i)
        out += "| " + orvane_host::formatInteger(kExitStatuses[i].status) + " | " +
               markdownText(kExitStatuses[i].meaning) + " |\n";
    return out + "\nOf several scenarios, the run exits with the highest status of any of them; with 2 also when a "
                 "folder given holds none.\n";
}

}  // namespace orvane_sim
