// Fixed amounts of the benchmarked work, each between callgrind marks, for
// instruction counts that repeat exactly from run to run. Run under
//   valgrind --tool=callgrind --instr-atstart=no orvane_bench_counts
// (../scripts/bench-callgrind does, and divides by the counts printed here).
// Outside callgrind the marks do nothing.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <filesystem>

#include "BenchSetup.h"

using namespace orvane_bench;

namespace {

enum { kFrames = 10000, kMinutes = 3, kSmallParses = 20, kLargeParses = 5, kStarts = 20 };

// Runs `work` once unmeasured (resolving the library calls), then `times`
// times between the marks; prints the region's name and how many units of
// work it holds (`units` per run of `work`).
template <typename Work>
void Count(const char* name, int times, long units, Work work) {
    work();
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < times; ++i) work();
    CALLGRIND_DUMP_STATS_AT(name);
    std::printf("%s %ld\n", name, times * units);
}

void Frames(const SimFolder& folder) {
    int counter = 0;
    Count("frame/limit", kFrames, 1, [&] { RunFrame(gEmptyFrame, ++counter); });
    {
        orvane_host::Host host;
        orvane_host::CurrentHost current(host);
        StartPlugin(host, folder.samplePath(), false);
        Count("frame/idle_no_aircraft", kFrames, 1, [&] { RunFrame(gPluginFrame, ++counter); });
        StopPlugin(host);
    }
    orvane_host::Host host;
    orvane_host::CurrentHost current(host);
    StartPlugin(host, folder.samplePath());
    FindWeaponDataRefs();
    Count("frame/limit_reads", kFrames, 1, [&] { RunFrame(gReadsFrame, ++counter); });
    StartMinimal();
    Count("frame/minimal_idle", kFrames, 1, [&] { RunFrame(gMinimalFrame, ++counter); });
    CommandAllMinimalDoors();
    Count("frame/minimal_busy", kFrames, 1, [&] {
        RunFrame(gMinimalFrame, ++counter);
        KeepMinimalDoorsMoving();
    });
    Count("frame/idle", kFrames, 1, [&] { RunFrame(gPluginFrame, ++counter); });
    CommandAllDoors();
    Count("frame/busy", kFrames, 1, [&] {
        RunFrame(gPluginFrame, ++counter);
        KeepDoorsMoving();
    });
    StopPlugin(host);
}

void RealMinute(const char* name, Implementation which, const std::string& simulatorFolder) {
    orvane_host::Host host;
    orvane_host::CurrentHost current(host);
    StartRealMinute(host, which, simulatorFolder);
    Count(name, kMinutes, kRealFrames, [&] { RunRealMinute(host); });
    StopRealMinute(host, which);
}

// The start-up read, its log lines written into a host's log.
void Parses(const SimFolder& folder) {
    orvane_host::Host host;
    orvane_host::CurrentHost current(host);
    Orvane_ResetToLoadValues();
    for (int i = 0; i < kParseFileCount; ++i) {
        const std::string path = folder.generatedFile(kParseFiles[i].name);
        const std::string name = std::string("parse/") + kParseFiles[i].name;
        const int times = std::filesystem::file_size(path) < 64 * 1024 ? kSmallParses : kLargeParses;
        Count((name + "/orvane").c_str(), times, 1, [&] { StartupReadWithPlugin(path); });
        Count((name + "/inih").c_str(), times, 1, [&] { ParseWithInih(path); });
    }
}

// XPluginStart alone: the XPluginStop after each is not counted.
void Starts(const SimFolder& folder) {
    Orvane_ResetToLoadValues();
    orvane_host::Host host;
    orvane_host::CurrentHost current(host);
    host.setSystemPath(folder.samplePath());
    char name[256], sig[256], desc[256];
    XPluginStart(name, sig, desc);
    XPluginStop();
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < kStarts; ++i) {
        XPluginStart(name, sig, desc);
        CALLGRIND_TOGGLE_COLLECT;
        XPluginStop();
        CALLGRIND_TOGGLE_COLLECT;
    }
    CALLGRIND_DUMP_STATS_AT("XPluginStart");
    std::printf("XPluginStart %d\n", kStarts);
}

}  // namespace

int main() {
    SimFolder folder;
    if (!ParsersAgree(folder)) return 1;
    CALLGRIND_START_INSTRUMENTATION;
    Frames(folder);
    RealMinute("real/sample/orvane", Implementation::Plugin, folder.samplePath());
    RealMinute("real/sample/minimal", Implementation::Minimal, folder.samplePath());
    RealMinute("real/all_doors/orvane", Implementation::Plugin, folder.allDoorsPath());
    RealMinute("real/all_doors/minimal", Implementation::Minimal, folder.allDoorsPath());
    Parses(folder);
    Starts(folder);
    CALLGRIND_STOP_INSTRUMENTATION;
    // What ../scripts/bench-callgrind divides and compares.
    for (const Pair& pair : Pairs()) {
        std::printf("pair %s %s %s %g %s\n", pair.name.c_str(), pair.reference.c_str(), pair.referenceWhat.c_str(),
                    pair.target, pair.what.c_str());
    }
    return 0;
}
