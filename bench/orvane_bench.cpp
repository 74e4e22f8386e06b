// Times of the plug-in's frames, dataref reads, setup-file parse and
// start-up, each next to the reference it is judged against, and the ratios
// printed after the run. See README.md for what each pair measures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchSetup.h"

using namespace orvane_bench;
using orvane_host::CurrentHost;
using orvane_host::Host;

namespace {

SimFolder* gFolder = nullptr;

// ---- Frames

void LimitFrame(benchmark::State& state) {
    int counter = 0;
    for (auto _ : state) RunFrame(gEmptyLoops, ++counter);
}

void IdleFrame(benchmark::State& state, bool aircraftLoaded) {
    Host host;
    CurrentHost current(host);
    StartPlugin(host, *gFolder, aircraftLoaded);
    int counter = 0;
    for (auto _ : state) RunFrame(gPluginLoops, ++counter);
    if (gOrvane_LoopEnabled != (aircraftLoaded ? 1 : 0) || Orvane_MissileDoorLoopEnabled != 0 ||
        Orvane_Door3TransitData != 0) {
        state.SkipWithError("the watcher was not in the state asked for, or a door moved");
    }
    StopPlugin(host);
}

// Every door moves at every frame; the reversal at the end of each travel
// (once in 99 frames, seven key callbacks) is part of the time.
void BusyFrame(benchmark::State& state) {
    Host host;
    CurrentHost current(host);
    StartPlugin(host, *gFolder);
    CommandAllDoors();
    int counter = 0;
    for (auto _ : state) {
        RunFrame(gPluginLoops, ++counter);
        KeepDoorsMoving();
    }
    if (Orvane_Door3LoopEnabled == 0) state.SkipWithError("door 3 stopped");
    StopPlugin(host);
}

// ---- Dataref reads

void DirectRead(benchmark::State& state) {
    for (auto _ : state) {
        int value = *static_cast<volatile int*>(&Orvane_BombDoorTransitData);
        benchmark::DoNotOptimize(value);
    }
}

void AccessorRead(benchmark::State& state) {
    XPLMGetDatai_f volatile reader = GetBombDoorTransitDataCallback;
    for (auto _ : state) benchmark::DoNotOptimize(reader(nullptr));
}

// The same two reads through the host's XPLMGetDatai, by handle: one of the
// plug-in's datarefs (which calls the accessor) and one of the simulator's,
// as the watcher reads them.
void HostRead(benchmark::State& state, XPLMDataRef* handle) {
    Host host;
    CurrentHost current(host);
    StartPlugin(host, *gFolder);
    XPLMDataRef ref = *handle;
    for (auto _ : state) benchmark::DoNotOptimize(XPLMGetDatai(ref));
    StopPlugin(host);
}

// ---- Setup-file parse. No host is current: the log lines go nowhere, and
// inih writes none.

void PluginParse(benchmark::State& state, std::string (SimFolder::*file)() const) {
    NoHost none;
    ResetPluginToLoadState();
    std::snprintf(Orvane_PluginINIFile, sizeof(Orvane_PluginINIFile), "%s", (gFolder->*file)().c_str());
    for (auto _ : state) benchmark::DoNotOptimize(Orvane_GetSetupFileValues());
}

void InihParse(benchmark::State& state, std::string (SimFolder::*file)() const) {
    const std::string path = (gFolder->*file)();
    for (auto _ : state) benchmark::DoNotOptimize(ParseWithInih(path));
}

// ---- Start-up: XPluginStart to its return, with the sample setup file;
// the XPluginStop that follows each one is not timed.

void Start(benchmark::State& state) {
    ResetPluginToLoadState();
    Host host;
    CurrentHost current(host);
    host.setSystemPath(gFolder->path());
    char name[256], sig[256], desc[256];
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        int result = XPluginStart(name, sig, desc);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(result);
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        XPluginStop();
    }
}

// ---- Ratios

// The fastest of a benchmark's repetitions: on a machine shared with other
// work, interference only ever adds time.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// Seconds per iteration of each benchmark, by name: the fastest repetition
// when the run has repetitions, otherwise the run itself.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool fastest = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            if (run.run_type == Run::RT_Aggregate && !fastest) continue;
            const std::string& name = run.run_name.function_name;
            if (fastest || !fromRepetitions_.count(name)) {
                seconds_[name] = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
            if (fastest) fromRepetitions_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nRatios (real time per iteration%s):\n",
                    fromRepetitions_.empty() ? "" : ", fastest repetition");
        Ratio("idle frame", "frame/idle", "frame/limit", "limit", 1e9, "ns", 1.5);
        Ratio("busy frame", "frame/busy", "frame/limit", "limit", 1e9, "ns", 2.0);
        Ratio("idle frame, no aircraft", "frame/idle_no_aircraft", "frame/limit", "limit", 1e9, "ns", 0);
        Ratio("dataref read", "dataref/accessor", "dataref/direct", "direct int", 1e9, "ns", 0);
        Ratio("host read, plug-in dataref", "dataref/host_plugin", "dataref/direct", "direct int", 1e9, "ns", 0);
        Ratio("host read, simulator dataref", "dataref/host_sim", "dataref/direct", "direct int", 1e9, "ns", 0);
        Ratio("parse, 1024 entries", "parse_1024/orvane", "parse_1024/inih", "inih", 1e6, "us", 2.0);
        Ratio("parse, 20 lines", "parse_20/orvane", "parse_20/inih", "inih", 1e6, "us", 0);
        if (Has("XPluginStart")) std::printf("%-30s %10.2f us\n", "XPluginStart", seconds_.at("XPluginStart") * 1e6);
        std::printf("%-30s measured by orvane_sim_bench (scripts/bench runs it next)\n", "orvane-sim hour at 60 fps");
    }

private:
    bool Has(const std::string& name) const { return seconds_.count(name) != 0; }

    void Ratio(const char* what, const char* name, const char* reference, const char* referenceWhat, double scale,
               const char* unit, double target) const {
        if (!Has(name) || !Has(reference)) return;
        const double a = seconds_.at(name), b = seconds_.at(reference);
        std::printf("%-30s %10.2f %s vs %s %10.2f %s = %6.2f x", what, a * scale, unit, referenceWhat, b * scale,
                    unit, a / b);
        if (target > 0) std::printf("  (target <= %.1f x: %s)", target, a / b <= target ? "met" : "MISSED");
        std::printf("\n");
    }

    std::map<std::string, double> seconds_;
    std::map<std::string, bool> fromRepetitions_;
};

// Both parsers must leave the same settings from the same files, or the
// comparison means nothing.
bool ParsersAgree(const SimFolder& folder) {
    NoHost none;
    for (const std::string& path : {folder.largeSetupFile(), folder.smallSetupFile(), folder.sampleSetupFile()}) {
        ResetPluginToLoadState();
        const int ours = ParseWithPlugin(path);
        const std::string oursSettings = ParsedSettings();
        ResetPluginToLoadState();
        const int theirs = ParseWithInih(path);
        if (ours != 1 || theirs != 0 || oursSettings != ParsedSettings()) {
            std::fprintf(stderr, "orvane_bench: the two parsers disagree on %s (results %d, %d)\n%s---\n%s",
                         path.c_str(), ours, theirs, oursSettings.c_str(), ParsedSettings().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SimFolder folder;
    gFolder = &folder;
    if (!ParsersAgree(folder)) return 1;

    using benchmark::RegisterBenchmark;
    const auto us = benchmark::kMicrosecond;
    for (benchmark::internal::Benchmark* b : {
             RegisterBenchmark("frame/limit", LimitFrame),
             RegisterBenchmark("frame/idle", IdleFrame, true),
             RegisterBenchmark("frame/idle_no_aircraft", IdleFrame, false),
             RegisterBenchmark("frame/busy", BusyFrame),
             RegisterBenchmark("dataref/direct", DirectRead),
             RegisterBenchmark("dataref/accessor", AccessorRead),
             RegisterBenchmark("dataref/host_plugin", HostRead, &gBombDoorTransitDataRef),
             RegisterBenchmark("dataref/host_sim", HostRead, &gDR_Orvane_BombArmed),
             RegisterBenchmark("parse_1024/inih", InihParse, &SimFolder::largeSetupFile)->Unit(us),
             RegisterBenchmark("parse_1024/orvane", PluginParse, &SimFolder::largeSetupFile)->Unit(us),
             RegisterBenchmark("parse_20/inih", InihParse, &SimFolder::smallSetupFile)->Unit(us),
             RegisterBenchmark("parse_20/orvane", PluginParse, &SimFolder::smallSetupFile)->Unit(us),
             RegisterBenchmark("XPluginStart", Start)->UseManualTime()->Unit(us),
         }) {
        b->ComputeStatistics("min", Fastest);
    }
    // orvane-sim's hour at 60 fps is orvane_sim_bench's: the runner loads
    // lin.xpl and carries its own copy of the plug-in's code.

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
