// The seven door datarefs over time: a CSV trace and an SVG line chart.
#ifndef ORVANE_SIM_CHART_H
#define ORVANE_SIM_CHART_H

#include <string>
#include <vector>

namespace orvane_sim {

// The door datarefs at one moment, in door order; times in microseconds so
// that every platform writes the same digits.
struct DoorSample {
    long long micros = 0;
    int values[7] = {};
};

bool writeDoorTrace(const std::string& path, const std::vector<DoorSample>& samples, std::string* error);
// The samples are the moments a door changed; each value holds until the next.
bool writeDoorChart(const std::string& path, const std::vector<DoorSample>& samples, long long endMicros,
                    std::string* error);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_CHART_H
