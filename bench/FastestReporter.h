// What every benchmark program keeps of its runs: each benchmark's seconds,
// the fastest repetition when the run has repetitions (on a machine shared
// with other work, interference only ever adds time), otherwise the run
// itself; the console shows the runs as Google Benchmark prints them.
#ifndef ORVANE_BENCH_FASTESTREPORTER_H
#define ORVANE_BENCH_FASTESTREPORTER_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace orvane_bench {

// The "min" statistic the programs ask Google Benchmark for.
inline double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

class FastestReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type == Run::RT_Aggregate && !fastest) continue;
            const std::string& name = run.run_name.function_name;
            if (fastest || !fromRepetitions_.count(name))
                seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) / Per(name);
            if (fastest) fromRepetitions_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    bool Has(const std::string& name) const { return seconds_.count(name) != 0; }
    double Seconds(const std::string& name) const { return seconds_.at(name); }
    bool FromRepetitions() const { return !fromRepetitions_.empty(); }

protected:
    // What a benchmark's time is divided by: the frames of a simulated minute, say.
    virtual double Per(const std::string&) const { return 1.0; }

private:
    std::map<std::string, double> seconds_;
    std::map<std::string, bool> fromRepetitions_;
};

}  // namespace orvane_bench

#endif  // ORVANE_BENCH_FASTESTREPORTER_H
