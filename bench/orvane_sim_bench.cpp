// orvane-sim's throughput: one hour of simulated time at 60 fps with all
// seven doors cycling, on the runner's own session with the real lin.xpl
// loaded, as an author's CI would run a scenario. A program of its own: the
// runner carries its own copy of the plug-in's code, which the other
// benchmark program links directly.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Sim.h"

namespace {

// Every door steps once a frame (its transit time is shorter than one) and
// is pressed open or closed every two seconds: 99 frames of travel, then
// rest until the next press.
const char kCycleSetupFile[] =
    "[CONFIG]\n"
    "MISSILEDOORTRANSITTIME = 0.01\nMISSILEDOORHOTKEY = F1\n"
    "ROCKETDOORTRANSITTIME = 0.01\nROCKETDOORHOTKEY = F2\n"
    "BOMBDOORTRANSITTIME = 0.01\nBOMBDOORHOTKEY = F3\n"
    "RAMPDOORTRANSITTIME = 0.01\nRAMPDOORHOTKEY = F4\n"
    "DOOR1TRANSITTIME = 0.01\nDOOR1HOTKEY = F5\n"
    "DOOR2TRANSITTIME = 0.01\nDOOR2HOTKEY = F6\n"
    "DOOR3TRANSITTIME = 0.01\nDOOR3HOTKEY = F7\n";
const char* const kKeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7"};
constexpr double kHour = 3600.0;
constexpr double kCyclePeriod = 2.0;
constexpr double kTargetSeconds = 0.36;

// Flight-loop calls in one simulated hour, the same in every iteration.
double gCallsPerHour = 0;

long FlightLoopCalls(orvane_host::Host& host) {
    long calls = 0;
    for (const orvane_host::FlightLoopInfo& loop : host.loops.list()) calls += loop.calls;
    return calls;
}

void SimHour(benchmark::State& state) {
    orvane_sim::Options options;
    options.pluginPath = ORVANE_LIN_XPL;
    options.fps = 60.0;
    orvane_sim::Session session(options);
    std::string error;
    if (!session.writeSetupFile(kCycleSetupFile, &error) || !session.load(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    orvane_host::Host& host = session.host();
    host.loops.setFrameRate(options.fps);
    host.plugin.start();
    host.plugin.enable();
    host.plugin.sendMessage(0, 102, nullptr);

    double calls = 0;
    for (auto _ : state) {
        const long before = FlightLoopCalls(host);
        for (int cycle = 0; cycle < static_cast<int>(kHour / kCyclePeriod); ++cycle) {
            for (const char* key : kKeys) session.press(key, &error);
            host.loops.runFor(kCyclePeriod);
        }
        calls += static_cast<double>(FlightLoopCalls(host) - before);
    }
    const double hours = static_cast<double>(state.iterations());
    gCallsPerHour = calls / hours;
    state.counters["callbacks_per_s"] = benchmark::Counter(calls, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(hours * kHour, benchmark::Counter::kIsRate);
    host.plugin.stop();
}

double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// Keeps the fastest run (or the only one) and prints it against the target.
class HourReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type == Run::RT_Aggregate && !fastest) continue;
            if (!fastest && seen_) continue;
            seconds_ = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            seen_ = seen_ || fastest;
            have_ = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintTarget() const {
        if (!have_) return;
        std::printf("\n%-30s %10.3f s wall = %8.0f x real time, %.3g callbacks/s  (target <= %.2f s: %s)\n",
                    "orvane-sim hour at 60 fps", seconds_, kHour / seconds_, gCallsPerHour / seconds_, kTargetSeconds,
                    seconds_ <= kTargetSeconds ? "met" : "MISSED");
    }

private:
    bool seen_ = false;
    bool have_ = false;
    double seconds_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("orvane-sim/hour_60fps", SimHour)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", Fastest);
    HourReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTarget();
    benchmark::Shutdown();
    return 0;
}
