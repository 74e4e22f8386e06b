// A run of several scenarios as JUnit XML, the report CI services read
// (GitHub Actions' test reporters, GitLab's test reports, Jenkins): one
// testsuite, one testcase a scenario, a failure or an error for each that
// did not pass.
#ifndef ORVANE_SIM_JUNIT_H
#define ORVANE_SIM_JUNIT_H

#include <string>
#include <vector>

namespace orvane_sim {

struct JUnitCase {
    std::string name;  // the scenario as the run names it: doors/ramp.scn
    std::string file;  // its path, as given
    double seconds = 0.0;
    enum class Outcome { Passed, Failed, Error } outcome = Outcome::Passed;
    std::string message;  // for a failure or an error: one line
    std::string details;  // the transcript's tail, standard error
};

// The document. Text that is not valid UTF-8, and control characters that
// XML cannot hold, are written out as \xHH (orvane_obj::xmlText).
std::string junitXml(const std::string& suite, const std::vector<JUnitCase>& cases, double seconds);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_JUNIT_H
