// X-Plane's own datarefs, from its lists, in the in-process host: what a
// real aircraft's scripts cost per frame when they read and write X-Plane's
// datarefs, against the same scripts with datarefs of their own; and what
// reading the full-size lists costs at the start of a run.
//
//   lists/minute/listed   a simulated minute at 60 fps: a plug-in's flight
//                         loop reads and writes 200 of X-Plane's listed
//                         datarefs at every frame
//   lists/minute/own      the same with 200 datarefs the plug-in registered
//                         itself, its accessors over its own values
//   lists/read/datarefs   reading a DataRefs.txt of full size (kListedDataRefs
//                         lines, as X-Plane 12's) into the host's lists
//   lists/read/commands   the same for a Commands.txt (kListedCommands lines)
//
// Both minutes use the same mix of types, the same calls and the same
// values; the target: listed at most 1.5 times own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FastestReporter.h"
#include "Host.h"
#include "XPlaneLists.h"
#include "XplmMore.h"

using orvane_host::CurrentHost;
using orvane_host::Host;

namespace {

// ---- The 200 datarefs: the types a cockpit's scripts use most

constexpr int kDataRefs = 200;
constexpr int kArray = 8;
enum Kind { kInt, kFloat, kDouble, kFloatArray, kIntArray, kBytes };
Kind kindOf(int i) {
    const int n = i % 20;
    return n < 8 ? kInt : n < 14 ? kFloat : n < 16 ? kDouble : n < 18 ? kFloatArray : n < 19 ? kIntArray : kBytes;
}
const char* typeOf(Kind kind) {
    static const char* const kTypes[] = {"int", "float", "double", "float[8]", "int[8]", "byte[8]"};
    return kTypes[kind];
}
std::string nameOf(int i) { return "sim/bench/cockpit/dataref_" + std::to_string(i); }

// ---- The plug-in's own datarefs

struct Own {
    int i = 0;
    float f = 0.0f;
    double d = 0.0;
    float fv[kArray] = {};
    int iv[kArray] = {};
    unsigned char b[kArray] = {};
};
Own gOwn[kDataRefs];

Own& own(void* refcon) { return *static_cast<Own*>(refcon); }
int readI(void* r) { return own(r).i; }
void writeI(void* r, int v) { own(r).i = v; }
float readF(void* r) { return own(r).f; }
void writeF(void* r, float v) { own(r).f = v; }
double readD(void* r) { return own(r).d; }
void writeD(void* r, double v) { own(r).d = v; }
float readDF(void* r) { return static_cast<float>(own(r).d); }
void writeDF(void* r, float v) { own(r).d = v; }
template <typename T>
int readArray(T* from, T* out, int offset, int max) {
    if (!out) return kArray;
    const int n = offset < 0 || offset >= kArray || max <= 0 ? 0 : std::min(max, kArray - offset);
    if (n > 0) std::memcpy(out, from + offset, sizeof(T) * static_cast<std::size_t>(n));
    return n;
}
template <typename T>
void writeArray(T* to, const T* in, int offset, int count) {
    const int n = !in || offset < 0 || offset >= kArray || count <= 0 ? 0 : std::min(count, kArray - offset);
    if (n > 0) std::memcpy(to + offset, in, sizeof(T) * static_cast<std::size_t>(n));
}
int readFV(void* r, float* out, int offset, int max) { return readArray(own(r).fv, out, offset, max); }
void writeFV(void* r, float* in, int offset, int count) { writeArray(own(r).fv, in, offset, count); }
int readIV(void* r, int* out, int offset, int max) { return readArray(own(r).iv, out, offset, max); }
void writeIV(void* r, int* in, int offset, int count) { writeArray(own(r).iv, in, offset, count); }
int readB(void* r, void* out, int offset, int max) {
    return readArray(own(r).b, static_cast<unsigned char*>(out), offset, max);
}
void writeB(void* r, void* in, int offset, int count) {
    writeArray(own(r).b, static_cast<const unsigned char*>(in), offset, count);
}

XPLMDataRef registerOwn(int i) {
    void* refcon = &gOwn[i];
    const std::string name = nameOf(i);
    switch (kindOf(i)) {
    case kInt:
        return XPLMRegisterDataAccessor(name.c_str(), xplmType_Int, 1, readI, writeI, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, refcon, refcon);
    case kFloat:
        return XPLMRegisterDataAccessor(name.c_str(), xplmType_Float, 1, nullptr, nullptr, readF, writeF, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, refcon, refcon);
    case kDouble:
        return XPLMRegisterDataAccessor(name.c_str(), xplmType_Float | xplmType_Double, 1, nullptr, nullptr, readDF,
                                        writeDF, readD, writeD, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        refcon, refcon);
    case kFloatArray:
        return XPLMRegisterDataAccessor(name.c_str(), xplmType_FloatArray, 1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, readFV, writeFV, nullptr, nullptr, refcon,
                                        refcon);
    case kIntArray:
        return XPLMRegisterDataAccessor(name.c_str(), xplmType_IntArray, 1, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, readIV, writeIV, nullptr, nullptr, nullptr, nullptr, refcon, refcon);
    case kBytes:
        return XPLMRegisterDataAccessor(name.c_str(), xplmType_Data, 1, nullptr, nullptr, nullptr, nullptr, nullptr,
                                        nullptr, nullptr, nullptr, nullptr, nullptr, readB, writeB, refcon, refcon);
    }
    return nullptr;
}

// ---- The script: every frame, each dataref read and written

XPLMDataRef gRefs[kDataRefs];
bool gOwnDataRefs = false;
long gFrames = 0;

float script(float, float, int counter, void*) {
    ++gFrames;
    float floats[kArray];
    int ints[kArray];
    unsigned char bytes[kArray];
    for (int i = 0; i < kDataRefs; ++i) {
        XPLMDataRef ref = gRefs[i];
        switch (kindOf(i)) {
        case kInt:
            XPLMSetDatai(ref, XPLMGetDatai(ref) + 1);
            break;
        case kFloat:
            XPLMSetDataf(ref, XPLMGetDataf(ref) + 0.5f);
            break;
        case kDouble:
            XPLMSetDatad(ref, XPLMGetDatad(ref) + 0.25);
            break;
        case kFloatArray:
            XPLMGetDatavf(ref, floats, 0, kArray);
            floats[counter % kArray] += 1.0f;
            XPLMSetDatavf(ref, floats, 0, kArray);
            break;
        case kIntArray:
            XPLMGetDatavi(ref, ints, 0, kArray);
            ints[counter % kArray] += 1;
            XPLMSetDatavi(ref, ints, 0, kArray);
            break;
        case kBytes:
            XPLMGetDatab(ref, bytes, 0, kArray);
            bytes[counter % kArray] = static_cast<unsigned char>('A' + counter % 26);
            XPLMSetDatab(ref, bytes, 0, kArray);
            break;
        }
    }
    return -1.0f;
}

int start(char* name, char* sig, char* desc) {
    std::strcpy(name, "Scripts");
    std::strcpy(sig, "orvane.bench.scripts");
    std::strcpy(desc, "reads and writes 200 datarefs a frame");
    for (int i = 0; i < kDataRefs; ++i) gRefs[i] = gOwnDataRefs ? registerOwn(i) : XPLMFindDataRef(nameOf(i).c_str());
    XPLMRegisterFlightLoopCallback(script, -1.0f, nullptr);
    return 1;
}
void stop() {
    XPLMUnregisterFlightLoopCallback(script, nullptr);
    if (gOwnDataRefs)
        for (XPLMDataRef ref : gRefs) XPLMUnregisterDataAccessor(ref);
}
int enable() { return 1; }
void disable() {}
void receive(int, int, void*) {}

// A DataRefs.txt of `lines` datarefs, each with the columns X-Plane's have;
// every third read-only unless `writable`.
std::string dataRefList(int lines, bool writable) {
    std::string out = "2 1200 Fri Jan  2 09:00:00 2027\n\n";
    for (int i = 0; i < lines; ++i)
        out += nameOf(i) + "\t" + typeOf(kindOf(i)) + "\t" + (writable || i % 3 ? "y" : "n") +
               "\tratio\tA dataref of the benchmark's cockpit, with a description of the length X-Plane's have.\n";
    return out;
}

// ---- The benchmarks

void Minute(benchmark::State& state, bool ownDataRefs) {
    Host host;
    CurrentHost current(host);
    // X-Plane's list names them, or the plug-in registers them itself.
    if (!ownDataRefs) host.lists.setDataRefs(orvane_host::readDataRefList(dataRefList(kDataRefs, true)).datarefs);
    host.loops.setFrameRate(60.0);
    gOwnDataRefs = ownDataRefs;
    host.plugin.attach(orvane_host::PluginEntryPoints{start, stop, enable, disable, receive});
    host.plugin.start();
    host.plugin.enable();
    for (int i = 0; i < kDataRefs; ++i)
        if (!gRefs[i]) state.SkipWithError("a dataref was not found");
    gFrames = 0;
    for (auto _ : state) host.loops.runFor(60.0);
    if (gFrames != 3600 * static_cast<long>(state.iterations())) state.SkipWithError("not 3600 frames a minute");
    if (!host.faults.lines().empty()) state.SkipWithError(host.faults.lines().front().c_str());
    host.plugin.unload();
}

// X-Plane 12 lists about 8000 datarefs and 2500 commands: these many.
constexpr int kListedDataRefs = 10000;
constexpr int kListedCommands = 3000;

void ReadDataRefs(benchmark::State& state) {
    const std::string bytes = dataRefList(kListedDataRefs, false);
    for (auto _ : state) {
        orvane_host::XPlaneLists lists;
        lists.setDataRefs(orvane_host::readDataRefList(bytes).datarefs);
        if (lists.dataRefCount() != kListedDataRefs) state.SkipWithError("not every line was read");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void ReadCommands(benchmark::State& state) {
    std::string bytes;
    for (int i = 0; i < kListedCommands; ++i)
        bytes += "sim/bench/commands/command_" + std::to_string(i) +
                 "                          A command of the benchmark's cockpit, described.\n";
    for (auto _ : state) {
        orvane_host::XPlaneLists lists;
        lists.setCommands(orvane_host::readCommandList(bytes).commands);
        if (lists.commandCount() != kListedCommands) state.SkipWithError("not every line was read");
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

// Prints the pair's ratio against its target, and the lists' figures.
class ListsReporter : public orvane_bench::FastestReporter {
public:
    void PrintFigures() const {
        if (Has("lists/minute/listed") && Has("lists/minute/own")) {
            const double listed = Seconds("lists/minute/listed"), mine = Seconds("lists/minute/own");
            std::printf("\n%-44s %9.3f ms vs own %9.3f ms = %5.2f x  (target <= 1.5 x: %s)\n",
                        "a minute, 200 listed datarefs read+written", listed * 1e3, mine * 1e3, listed / mine,
                        listed / mine <= 1.5 ? "met" : "missed");
        }
        if (Has("lists/read/datarefs"))
            std::printf("%-44s %9.3f ms\n", "reading DataRefs.txt, 10000 datarefs", Seconds("lists/read/datarefs") * 1e3);
        if (Has("lists/read/commands"))
            std::printf("%-44s %9.3f ms\n", "reading Commands.txt, 3000 commands", Seconds("lists/read/commands") * 1e3);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    using benchmark::RegisterBenchmark;
    const auto ms = benchmark::kMillisecond;
    benchmark::internal::Benchmark* const all[] = {
        RegisterBenchmark("lists/minute/listed", Minute, false)->Unit(ms),
        RegisterBenchmark("lists/minute/own", Minute, true)->Unit(ms),
        RegisterBenchmark("lists/read/datarefs", ReadDataRefs)->Unit(ms),
        RegisterBenchmark("lists/read/commands", ReadCommands)->Unit(ms),
    };
    for (benchmark::internal::Benchmark* b : all) b->ComputeStatistics("min", orvane_bench::Fastest);
    ListsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintFigures();
    benchmark::Shutdown();
    return 0;
}
