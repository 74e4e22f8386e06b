// The host's fault lines for a test to compare, each with what X-Plane
// makes of it: "tolerated: ..." or "breaks: ...".
#ifndef ORVANE_TESTS_FAULTLINES_H
#define ORVANE_TESTS_FAULTLINES_H

#include <string>
#include <vector>

#include "Faults.h"

inline std::vector<std::string> faultLines(const orvane_host::Faults& faults) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < faults.lines().size(); ++i)
        out.push_back((faults.misuse(i) == orvane_host::Misuse::Tolerated ? "tolerated: " : "breaks: ") +
                      faults.lines()[i]);
    return out;
}

#endif  // ORVANE_TESTS_FAULTLINES_H
