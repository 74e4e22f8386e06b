// The door preview's cost on an object as large as an aircraft's largest:
// 30,000 vertices, about 24,000 triangles, a ramp hinged as README's guide
// writes it and twenty blocks keyed on X-Plane's datarefs, nested three
// deep. Reading the file and evaluating its animation at 100 moments (every
// value of the ramp's dataref: each node's transform and whether it shows)
// is timed against reading the same file and splitting it into words
// alone, which no reader can avoid; the target is at most twice that, in
// one run. The sheet of the ramp for that object is timed too, and its size
// printed.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Animation.h"
#include "DoorMotion.h"
#include "DoorSheet.h"
#include "FastestReporter.h"
#include "Files.h"
#include "ObjLines.h"
#include "ObjReader.h"
#include "ObjectSet.h"

namespace {

constexpr int kRampDoor = 3;
constexpr double kTarget = 2.0;

// The object: a fuselage of 100 x 270 vertices (a quad band on every third
// row) and a ramp plate of 50 x 60, 30,000 vertices in all.
std::string bigObject() {
    std::string out = "I\n800\nOBJ\n\nTEXTURE big.png\n";
    std::vector<std::string> vt;
    std::vector<unsigned> idx;
    char line[160];
    const int around = 100, along = 270;
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < around; ++i) {
            const double a = 2 * 3.14159265358979 * i / around, z = -12.0 + 19.5 * j / (along - 1);
            std::snprintf(line, sizeof line, "VT %.5f %.5f %.5f %.4f %.4f 0 %.4f %.4f\n", 1.8 * std::cos(a),
                          2.0 + 1.8 * std::sin(a), z, std::cos(a), std::sin(a), i / 100.0, j / 270.0);
            vt.push_back(line);
        }
    for (int j = 0; j + 1 < along; j += 3)
        for (int i = 0; i < around; ++i) {
            const unsigned a = static_cast<unsigned>(j * around + i), b = static_cast<unsigned>(j * around + (i + 1) % around);
            idx.insert(idx.end(), {a, a + around, b, b, a + around, b + around});
        }
    const unsigned fuselage = static_cast<unsigned>(idx.size());
    const unsigned base = static_cast<unsigned>(vt.size());
    const int wide = 50, long_ = 60;
    for (int l = 0; l < long_; ++l)
        for (int k = 0; k < wide; ++k) {
            const double s = 3.0 * l / (long_ - 1);
            std::snprintf(line, sizeof line, "VT %.5f %.5f %.5f 0 1 0 %.4f %.4f\n", -1.2 + 2.4 * k / (wide - 1),
                          1.2 + s * std::sin(0.436), 7.5 + s * std::cos(0.436), k / 50.0, l / 60.0);
            vt.push_back(line);
        }
    for (int l = 0; l + 1 < long_; ++l)
        for (int k = 0; k + 1 < wide; ++k) {
            const unsigned a = base + static_cast<unsigned>(l * wide + k);
            idx.insert(idx.end(), {a, a + 1, a + wide, a + 1, a + wide + 1, a + wide});
        }
    out += "POINT_COUNTS " + std::to_string(vt.size()) + " 0 0 " + std::to_string(idx.size()) + "\n";
    for (const std::string& v : vt) out += v;
    std::size_t i = 0;
    for (; i + 10 <= idx.size(); i += 10) {
        out += "IDX10";
        for (std::size_t k = i; k < i + 10; ++k) out += " " + std::to_string(idx[k]);
        out += "\n";
    }
    for (; i < idx.size(); ++i) out += "IDX " + std::to_string(idx[i]) + "\n";
    // The fuselage in forty ranges, half of them in blocks keyed on X-Plane's
    // datarefs three deep (gear doors, flaps, a canopy).
    const unsigned range = fuselage / 40 / 3 * 3;
    for (int r = 0; r < 40; ++r) {
        const std::string tris = "TRIS " + std::to_string(r * range) + " " + std::to_string(r == 39 ? fuselage - 39 * range : range) + "\n";
        if (r % 2 == 0) {
            out += "ATTR_shade_smooth\n" + tris;
            continue;
        }
        out += "ANIM_begin\nANIM_rotate 1 0 0 0 30 0 1 sim/flightmodel2/gear/deploy_ratio[" + std::to_string(r % 3) + "]\n"
               "ANIM_begin\nANIM_trans 0 0 0 0 0.2 0 0 1 sim/flightmodel2/wing/flap1_deg[" + std::to_string(r % 8) + "]\n"
               "ANIM_begin\nANIM_rotate_begin 0 1 0 sim/flightmodel2/misc/canopy_open_ratio\nANIM_rotate_key 0 0\n"
               "ANIM_rotate_key 1 45\nANIM_rotate_end\n" + tris + "ANIM_end\nANIM_end\nANIM_end\n";
    }
    out += "ANIM_begin\n"
           "ANIM_trans   0 1.2 7.5      0 1.2 7.5     0 0   none\n"
           "ANIM_rotate  1 0 0   0 40   0 99   kestrine/doors/ramp_door_transit\n"
           "ANIM_trans   0 -1.2 -7.5    0 -1.2 -7.5   0 0   none\n"
           "TRIS " + std::to_string(fuselage) + " " + std::to_string(idx.size() - fuselage) + "\nANIM_end\n";
    return out;
}

std::string gPath;

std::string readBytes(benchmark::State& state) {
    std::string bytes, why;
    if (!orvane_sim::readUserFile(gPath, &bytes, &why, orvane_obj::kMaxObjectBytes, "aircraft object"))
        state.SkipWithError(why.c_str());
    return bytes;
}

// The least any reader does: the file read, each line split into its words.
void Tokens(benchmark::State& state) {
    for (auto _ : state) {
        const std::string bytes = readBytes(state);
        orvane_obj::ObjLines lines(bytes);
        orvane_obj::ObjLine line;
        long long words = 0;
        while (lines.next(&line)) words += line.total();
        benchmark::DoNotOptimize(words);
    }
}

orvane_obj::ObjectSet readSet(const std::string& bytes, benchmark::State& state) {
    orvane_obj::ObjRead read = orvane_obj::readObj(bytes, "big.obj");
    if (!read.ok || !read.findings.empty()) state.SkipWithError("the object did not read cleanly");
    orvane_obj::ObjectSet set;
    orvane_obj::LoadedObject object;
    object.name = "big.obj";
    object.model = std::move(read.model);
    set.add(std::move(object));
    return set;
}

// The file read, the object read, and its animation at each value of the
// ramp's dataref.
void ReadAndEvaluate(benchmark::State& state) {
    orvane_obj::Pose pose;
    for (auto _ : state) {
        const orvane_obj::ObjectSet set = readSet(readBytes(state), state);
        const orvane_obj::LoadedObject& o = set.objects().front();
        orvane_obj::Moment moment = set.closedMoment();
        for (int v = 0; v < 100; ++v) {
            moment.doors[kRampDoor] = v;
            orvane_obj::evaluate(o.model, set.values(o, moment), &pose);
            benchmark::DoNotOptimize(pose.transform.back().m[0][3]);
        }
    }
}

std::size_t gSheetBytes = 0;

// The ramp's sheet at closed, half-way and open, for the object read once.
void Sheet(benchmark::State& state) {
    const orvane_obj::ObjectSet set = readSet(readBytes(state), state);
    std::vector<orvane_obj::SheetMoment> moments;
    for (const int v : {static_cast<int>(Orvane_DoorClosed), 50, static_cast<int>(Orvane_DoorOpen)}) {
        orvane_obj::Moment m = set.closedMoment();
        m.doors[kRampDoor] = v;
        moments.push_back({std::to_string(v), m});
    }
    for (auto _ : state) {
        const std::string svg = orvane_obj::renderDoorSheet(set, kRampDoor, moments);
        gSheetBytes = svg.size();
        benchmark::DoNotOptimize(svg.data());
    }
    state.counters["sheet_bytes"] = static_cast<double>(gSheetBytes);
}

// Prints the ratio against its target, and the sheet's size.
class RatioReporter : public orvane_bench::FastestReporter {
public:
    void Print(std::size_t objectBytes) const {
        if (Has("obj/read_and_evaluate") && Has("obj/tokens")) {
            const double a = Seconds("obj/read_and_evaluate"), b = Seconds("obj/tokens");
            std::printf("\n%-44s %9.3f ms vs tokens alone %9.3f ms = %5.2f x  (target <= %.1f x: %s)\n",
                        "read and evaluated at 100 moments", a * 1e3, b * 1e3, a / b, kTarget,
                        a / b <= kTarget ? "met" : "missed");
        }
        if (Has("obj/sheet"))
            std::printf("%-44s %9.3f ms, %zu bytes (the object: %zu bytes)\n", "the ramp's sheet", Seconds("obj/sheet") * 1e3,
                        gSheetBytes, objectBytes);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const std::string object = bigObject();
    gPath = (std::filesystem::temp_directory_path() / ("orvane-obj-bench-" + std::to_string(::getpid()) + ".obj")).string();
    if (std::FILE* f = std::fopen(gPath.c_str(), "wb")) {
        std::fwrite(object.data(), 1, object.size(), f);
        std::fclose(f);
    }
    const auto ms = benchmark::kMillisecond;
    for (auto* b : {benchmark::RegisterBenchmark("obj/tokens", Tokens)->Unit(ms),
                    benchmark::RegisterBenchmark("obj/read_and_evaluate", ReadAndEvaluate)->Unit(ms),
                    benchmark::RegisterBenchmark("obj/sheet", Sheet)->Unit(ms)})
        b->ComputeStatistics("min", orvane_bench::Fastest);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print(object.size());
    benchmark::Shutdown();
    std::remove(gPath.c_str());
    return 0;
}
