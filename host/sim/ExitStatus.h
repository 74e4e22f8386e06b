// orvane-sim's exit statuses: one row a status, from which --help, the
// documentation's table (--exit-status-reference) and the code that exits
// take them.
#ifndef ORVANE_SIM_EXITSTATUS_H
#define ORVANE_SIM_EXITSTATUS_H

#include <string>

namespace orvane_sim {

enum ExitStatus {
    kExitPassed = 0,  // every expectation met, no fault
    kExitFailed = 1,  // an expectation failed, or a fault
    kExitNotRun = 2,  // the scenario could not be read or run, or the command line was wrong
};

struct ExitStatusRow {
    ExitStatus status;
    const char* brief;    // --help's words
    const char* meaning;  // the documentation's
};

extern const ExitStatusRow kExitStatuses[];
extern const int kExitStatusCount;

// "Exit status:" and a line a status, for --help.
std::string exitStatusHelp();
// The documentation's table, in Markdown.
std::string exitStatusTable();

}  // namespace orvane_sim

#endif  // ORVANE_SIM_EXITSTATUS_H
