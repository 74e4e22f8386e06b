// orvane-sim's throughput: examples/cycle-hour.scn, one hour of simulated
// time at 60 fps with all seven doors cycling, played by the scenario runner
// on the real lin.xpl, as `orvane-sim --plugin lin.xpl examples/cycle-hour.scn`
// plays it in an author's CI (the transcript goes nowhere). A program of its
// own, which exports the host operations for the lin.xpl it loads; the other
// benchmark program has the plug-in's code linked in.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "FastestReporter.h"
#include "Sim.h"

namespace {

constexpr double kHour = 3600.0;
constexpr double kFrames = kHour * 60.0;
// 100,000 times real time.
constexpr double kTargetSeconds = kHour / 100000.0;

void SimHour(benchmark::State& state) {
    orvane_sim::Options options;
    options.pluginPath = ORVANE_LIN_XPL;
    options.fps = 60.0;
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    if (nowhere == nullptr) {
        state.SkipWithError("cannot open /dev/null");
        return;
    }
    for (auto _ : state) {
        if (orvane_sim::runScenarioFile(ORVANE_CYCLE_HOUR_SCENARIO, options, nowhere) != 0) {
            state.SkipWithError("the scenario failed; run it with orvane-sim to see why");
            break;
        }
    }
    std::fclose(nowhere);
    const double hours = static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = benchmark::Counter(hours * kFrames, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(hours * kHour, benchmark::Counter::kIsRate);
}

// Prints the fastest run (or the only one) against the target.
class HourReporter : public orvane_bench::FastestReporter {
public:
    void PrintTarget() const {
        if (!Has(kName)) return;
        const double seconds = Seconds(kName);
        std::printf("\n%-32s %8.1f ms wall = %8.0f x real time, %.3g frames/s  (target >= 100000 x: %s)\n",
                    "orvane-sim hour at 60 fps", seconds * 1e3, kHour / seconds, kFrames / seconds,
                    seconds <= kTargetSeconds ? "met" : "missed");
    }
    static constexpr const char* kName = "orvane-sim/hour_60fps";
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark(HourReporter::kName, SimHour)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", orvane_bench::Fastest);
    HourReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTarget();
    benchmark::Shutdown();
    return 0;
}
