// Fixed amounts of the benchmarked work, each between callgrind marks, for
// instruction counts that repeat exactly from run to run. Run under
//   valgrind --tool=callgrind --instr-atstart=no orvane_bench_counts
// (../scripts/bench-callgrind does, and divides by the counts printed here).
// Outside callgrind the marks do nothing.
#include <valgrind/callgrind.h>

#include <cstdio>

#include "BenchSetup.h"

using namespace orvane_bench;

namespace {

enum { kFrames = 10000, kParses = 20 };

template <typename Work>
void Count(const char* name, int times, Work work) {
    work();  // resolves the library calls before counting
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < times; ++i) work();
    CALLGRIND_DUMP_STATS_AT(name);
    std::printf("%s %d\n", name, times);
}

}  // namespace

int main() {
    SimFolder folder;
    CALLGRIND_START_INSTRUMENTATION;

    int counter = 0;
    Count("frame/limit", kFrames, [&] { RunFrame(gEmptyLoops, ++counter); });
    {
        orvane_host::Host host;
        orvane_host::CurrentHost current(host);
        StartPlugin(host, folder, false);
        Count("frame/idle_no_aircraft", kFrames, [&] { RunFrame(gPluginLoops, ++counter); });
        StopPlugin(host);
    }
    {
        orvane_host::Host host;
        orvane_host::CurrentHost current(host);
        StartPlugin(host, folder);
        Count("frame/idle", kFrames, [&] { RunFrame(gPluginLoops, ++counter); });
        CommandAllDoors();
        Count("frame/busy", kFrames, [&] {
            RunFrame(gPluginLoops, ++counter);
            KeepDoorsMoving();
        });
        StopPlugin(host);
    }
    {
        NoHost none;
        const std::string large = folder.largeSetupFile(), small = folder.smallSetupFile();
        Count("parse_1024/orvane", kParses, [&] { ParseWithPlugin(large); });
        Count("parse_1024/inih", kParses, [&] { ParseWithInih(large); });
        Count("parse_20/orvane", kParses, [&] { ParseWithPlugin(small); });
        Count("parse_20/inih", kParses, [&] { ParseWithInih(small); });
    }

    CALLGRIND_STOP_INSTRUMENTATION;
    return 0;
}
