// A run of several scenarios, as an aircraft's test suite: each in a fresh
// orvane-sim process of its own (so a fresh host, with freshly loaded
// plug-ins), side by side; one line a scenario as each ends, in the order
// given, a closing summary, JUnit XML for CI services, and the highest exit
// status of any of them.
#ifndef ORVANE_SIM_SUITE_H
#define ORVANE_SIM_SUITE_H

#include <cstdio>
#include <string>
#include <vector>

namespace orvane_sim {

struct SuiteOptions {
    // Scenario files and folders of them, as given: a folder stands for
    // every .scn file below it, in the order of their paths.
    std::vector<std::string> scenarios;
    // What each scenario's run is given before its scenario: the options.
    std::vector<std::string> passOn;
    int jobs = 0;              // at most this many at once; 0: one a processor core
    bool oneAtATime = false;   // they would change a simulator folder they share (SimFolder::mayBeShared)
    std::string junitPath;     // empty: no JUnit XML
};

// A scenario counts as a test suite when several are given, a folder, or --junit.
bool isSuite(const std::vector<std::string>& scenarios, bool junit);

int runSuite(const SuiteOptions& options, std::FILE* out);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_SUITE_H
