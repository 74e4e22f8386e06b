// What the benchmark programs keep of Google Benchmark's runs: each
// benchmark's time, the fastest of its repetitions when it has them (on a
// machine shared with other work, interference only ever adds time),
// otherwise its one run; the reports print their figures from it.
#ifndef ORVANE_BENCH_FASTESTRUNS_H
#define ORVANE_BENCH_FASTESTRUNS_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace orvane_bench {

// The "min" statistic each benchmark registers.
inline double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

class FastestRuns : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type == Run::RT_Aggregate && !fastest) continue;
            const std::string& name = run.run_name.function_name;
            if (fastest || !fromRepetitions_.count(name))
                seconds_[name] = perUnit(name, run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit));
            if (fastest) fromRepetitions_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

protected:
    // A benchmark's seconds per run, or per whatever unit its report divides
    // them by.
    virtual double perUnit(const std::string& name, double seconds) const {
        (void)name;
        return seconds;
    }
    bool has(const std::string& name) const { return seconds_.count(name) != 0; }
    double seconds(const std::string& name) const { return seconds_.at(name); }
    bool fromRepetitions() const { return !fromRepetitions_.empty(); }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, bool> fromRepetitions_;
};

}  // namespace orvane_bench

#endif  // ORVANE_BENCH_FASTESTRUNS_H
