// orvane-sim's exit statuses: one table, from which --help's lines, the
// documentation's table (--exit-status-reference) and every return of the
// program come.
#ifndef ORVANE_SIM_EXITSTATUS_H
#define ORVANE_SIM_EXITSTATUS_H

#include <string>

namespace orvane_sim {

enum ExitStatus : int {
    kExitMet = 0,      // every expectation met, no fault
    kExitFailed = 1,   // an expectation failed, a fault, or a problem in the objects
    kExitNotRun = 2,   // the scenario, an option, an output file or a plug-in stopped the run
    kExitCrashed = 3,  // a plug-in crashed
};

struct ExitStatusRow {
    ExitStatus status;
    const char* meaning;
};
extern const ExitStatusRow kExitStatuses[];
extern const int kExitStatusCount;

// "Exit status:" and a line a status, for --help.
std::string exitStatusHelp();
// The documentation's table, in Markdown.
std::string exitStatusTable();

}  // namespace orvane_sim

#endif  // ORVANE_SIM_EXITSTATUS_H
