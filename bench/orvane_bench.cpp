// Times of the plug-in's frames, dataref reads, setup-file parses and
// start-up, each next to the reference it is judged against, and the ratios
// printed after the run. See README.md for what each pair measures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "BenchSetup.h"
#include "FastestReporter.h"

using namespace orvane_bench;
using orvane_host::CurrentHost;
using orvane_host::Host;

namespace {

SimFolder* gFolder = nullptr;

// ---- Frames

void RunFrames(benchmark::State& state, const Frame& frame) {
    int counter = 0;
    for (auto _ : state) RunFrame(frame, ++counter);
}

void LimitFrame(benchmark::State& state) { RunFrames(state, gEmptyFrame); }

// The empty calls and the watcher's three reads, through the host.
void LimitReadsFrame(benchmark::State& state) {
    Host host;
    CurrentHost current(host);
    FindWeaponDataRefs();
    RunFrames(state, gReadsFrame);
}

void IdleFrame(benchmark::State& state, bool aircraftLoaded) {
    Host host;
    CurrentHost current(host);
    StartPlugin(host, gFolder->samplePath(), aircraftLoaded);
    RunFrames(state, gPluginFrame);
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
    StartPlugin(host, gFolder->samplePath());
    CommandAllDoors();
    int counter = 0;
    for (auto _ : state) {
        RunFrame(gPluginFrame, ++counter);
        KeepDoorsMoving();
    }
    if (Orvane_Door3LoopEnabled == 0) state.SkipWithError("door 3 stopped");
    StopPlugin(host);
}

// The minimal implementation, in the plug-in's state after StartPlugin.
void MinimalIdleFrame(benchmark::State& state) {
    Host host;
    CurrentHost current(host);
    StartPlugin(host, gFolder->samplePath());
    StartMinimal();
    RunFrames(state, gMinimalFrame);
    StopPlugin(host);
}

void MinimalBusyFrame(benchmark::State& state) {
    Host host;
    CurrentHost current(host);
    StartPlugin(host, gFolder->samplePath());
    StartMinimal();
    CommandAllMinimalDoors();
    int counter = 0;
    for (auto _ : state) {
        RunFrame(gMinimalFrame, ++counter);
        KeepMinimalDoorsMoving();
    }
    if (minimal::gDoors[6].moving == 0) state.SkipWithError("door 3 stopped");
    StopPlugin(host);
}

// One iteration is a simulated minute; the ratios divide by its frames.
void RealMinute(benchmark::State& state, Implementation which, std::string (SimFolder::*folder)() const) {
    Host host;
    CurrentHost current(host);
    StartRealMinute(host, which, (gFolder->*folder)());
    for (auto _ : state) RunRealMinute(host);
    StopRealMinute(host, which);
}

// ---- Dataref reads

void DirectRead(benchmark::State& state) {
    for (auto _ : state) {
        int value = *static_cast<volatile int*>(&Orvane_DoorStates.Door[Orvane_BombDoor].TransitData);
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
    StartPlugin(host, gFolder->samplePath());
    XPLMDataRef ref = *handle;
    for (auto _ : state) benchmark::DoNotOptimize(XPLMGetDatai(ref));
    StopPlugin(host);
}

// ---- Setup-file parse: the plug-in's start-up read, with its log lines
// written into a host's log; inih writes none.

void PluginParse(benchmark::State& state, std::string path) {
    Host host;
    CurrentHost current(host);
    Orvane_ResetToLoadValues();
    for (auto _ : state) benchmark::DoNotOptimize(StartupReadWithPlugin(path));
}

void InihParse(benchmark::State& state, std::string path) {
    for (auto _ : state) benchmark::DoNotOptimize(ParseWithInih(path));
}

// ---- Start-up: XPluginStart to its return, with the sample setup file;
// the XPluginStop that follows each one is not timed.

void Start(benchmark::State& state) {
    Orvane_ResetToLoadValues();
    Host host;
    CurrentHost current(host);
    host.setSystemPath(gFolder->samplePath());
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

// Seconds per unit of each benchmark, by name (a frame for the real minutes).
class RatioReporter : public FastestReporter {
public:
    void PrintRatios() const {
        std::printf("\nRatios (real time per run%s; the targets are judged on instruction counts, "
                    "./scripts/bench-callgrind):\n",
                    FromRepetitions() ? ", fastest repetition" : "");
        for (const Pair& pair : Pairs()) Ratio(pair);
        Single("dataref read, accessor", "dataref/accessor", "dataref/direct");
        Single("XPLMGetDatai, our dataref", "dataref/host_plugin", "dataref/direct");
        Single("XPLMGetDatai, sim's dataref", "dataref/host_sim", "dataref/direct");
        if (Has("XPluginStart")) std::printf("%-32s %12s\n", "XPluginStart", Time(Seconds("XPluginStart")).c_str());
        std::printf("%-32s measured by orvane_sim_bench (scripts/bench runs it next)\n", "orvane-sim hour at 60 fps");
    }

private:
    double Per(const std::string& name) const override { return name.compare(0, 5, "real/") == 0 ? static_cast<double>(kRealFrames) : 1.0; }

    static std::string Time(double seconds) {
        char text[32];
        if (seconds < 1e-6) {
            std::snprintf(text, sizeof text, "%.2f ns", seconds * 1e9);
        } else if (seconds < 1e-3) {
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        } else {
            std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
        }
        return text;
    }

    void Ratio(const Pair& pair) const {
        if (!Has(pair.name) || !Has(pair.reference)) return;
        const double a = Seconds(pair.name), b = Seconds(pair.reference);
        std::printf("%-32s %12s vs %-12s %12s = %6.2f x", pair.what.c_str(), Time(a).c_str(),
                    pair.referenceWhat.c_str(), Time(b).c_str(), a / b);
        if (pair.target > 0) std::printf("  (target <= %.1f x: %s)", pair.target, a / b <= pair.target ? "met" : "missed");
        std::printf("\n");
    }

    void Single(const char* what, const char* name, const char* reference) const {
        Ratio(Pair{what, name, reference, "direct int", 0});
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SimFolder folder;
    gFolder = &folder;
    if (!ParsersAgree(folder)) return 1;

    using benchmark::RegisterBenchmark;
    const auto us = benchmark::kMicrosecond;
    std::vector<benchmark::internal::Benchmark*> all = {
        RegisterBenchmark("frame/limit", LimitFrame),
        RegisterBenchmark("frame/limit_reads", LimitReadsFrame),
        RegisterBenchmark("frame/minimal_idle", MinimalIdleFrame),
        RegisterBenchmark("frame/minimal_busy", MinimalBusyFrame),
        RegisterBenchmark("frame/idle", IdleFrame, true),
        RegisterBenchmark("frame/idle_no_aircraft", IdleFrame, false),
        RegisterBenchmark("frame/busy", BusyFrame),
        RegisterBenchmark("real/sample/orvane", RealMinute, Implementation::Plugin, &SimFolder::samplePath)->Unit(us),
        RegisterBenchmark("real/sample/minimal", RealMinute, Implementation::Minimal, &SimFolder::samplePath)->Unit(us),
        RegisterBenchmark("real/all_doors/orvane", RealMinute, Implementation::Plugin, &SimFolder::allDoorsPath)
            ->Unit(us),
        RegisterBenchmark("real/all_doors/minimal", RealMinute, Implementation::Minimal, &SimFolder::allDoorsPath)
            ->Unit(us),
        RegisterBenchmark("dataref/direct", DirectRead),
        RegisterBenchmark("dataref/accessor", AccessorRead),
        RegisterBenchmark("dataref/host_plugin", HostRead, &gBombDoorTransitDataRef),
        RegisterBenchmark("dataref/host_sim", HostRead, &gDR_Orvane_BombArmed),
    };
    for (int i = 0; i < kParseFileCount; ++i) {
        const std::string name = std::string("parse/") + kParseFiles[i].name;
        const std::string path = folder.generatedFile(kParseFiles[i].name);
        all.push_back(RegisterBenchmark((name + "/inih").c_str(), InihParse, path)->Unit(us));
        all.push_back(RegisterBenchmark((name + "/orvane").c_str(), PluginParse, path)->Unit(us));
    }
    all.push_back(RegisterBenchmark("XPluginStart", Start)->UseManualTime()->Unit(us));
    for (benchmark::internal::Benchmark* b : all) b->ComputeStatistics("min", Fastest);
    // orvane-sim's hour at 60 fps is orvane_sim_bench's: the runner loads
    // the real lin.xpl, which binds to the host operations that program exports.

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
