// What the benchmark program and the instruction-count program measure: the
// plug-in started in the in-process host, one frame of its flight loops, the
// empty reference frame, and the setup-file parse by the plug-in and by inih.
#ifndef ORVANE_BENCH_SETUP_H
#define ORVANE_BENCH_SETUP_H

#include <string>

#include "Host.h"
#include "LinkedPlugin.h"
#include "Orvane_Internal.h"

namespace orvane_bench {

// The flight loops that keep running after the one-time announcement: the
// arming watcher and the seven door steps, in registration order.
enum { kFrameLoops = 8 };
extern XPLMFlightLoop_f volatile gPluginLoops[kFrameLoops];
// Eight times a callback of the same type that does nothing (EmptyLoop.cpp):
// the least a frame of eight flight loops can cost.
extern XPLMFlightLoop_f volatile gEmptyLoops[kFrameLoops];
float EmptyFlightLoop(float, float, int, void*);

// One frame: each loop called once through its pointer, as the host calls it.
inline void RunFrame(XPLMFlightLoop_f volatile* loops, int counter) {
    for (int i = 0; i < kFrameLoops; ++i) {
        float interval = loops[i](0.0166667f, 0.0166667f, counter, nullptr);
        asm volatile("" : : "x"(interval));
    }
}

// A folder laid out like the simulator's, with the sample setup file and the
// generated ones; removed by the destructor.
class SimFolder {
public:
    SimFolder();
    ~SimFolder();
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;

    const std::string& path() const { return path_; }
    // Resources/plugins/Orvane/Orvane.ini, a copy of dist-files/Orvane.ini.
    std::string sampleSetupFile() const;
    // [CONFIG] and 1024 entry lines, the 21 fields in turn.
    std::string largeSetupFile() const;
    // [CONFIG] and 19 entry lines: 20 lines.
    std::string smallSetupFile() const;

private:
    std::string path_;
};

// The plug-in, from its state at load, started and enabled in `host` with
// the sample setup file, the user's aircraft loaded and every weapon
// disarmed: the watcher reads the three weapon datarefs at each call, through
// the host. No door is moving. Without the aircraft the watcher reads nothing.
void StartPlugin(orvane_host::Host& host, const SimFolder& folder, bool aircraftLoaded = true);
void StopPlugin(orvane_host::Host& host);

// Sets every door moving, as seven key presses do.
void CommandAllDoors();
// For a frame in which every door moves: reverses all doors when their
// travel has ended. They start together and move in step, so the missile
// door tells for all.
inline void KeepDoorsMoving() {
    if (Orvane_MissileDoorLoopEnabled == 0) CommandAllDoors();
}

// No host is current for as long as it lives: the plug-in's log lines go
// nowhere.
class NoHost {
public:
    NoHost() : previous_(orvane_host::Host::current()) { orvane_host::Host::setCurrent(nullptr); }
    ~NoHost() { orvane_host::Host::setCurrent(previous_); }
    NoHost(const NoHost&) = delete;
    NoHost& operator=(const NoHost&) = delete;

private:
    orvane_host::Host* previous_;
};

// The plug-in's parse, as start-up runs it, of the file at `path`.
int ParseWithPlugin(const std::string& path);
// inih parsing the same file, its handler storing the same fields in the
// same variables (transit times, hotkey slots).
int ParseWithInih(const std::string& path);

// What a parse leaves behind, to check that both parsers agree.
std::string ParsedSettings();

}  // namespace orvane_bench

#endif  // ORVANE_BENCH_SETUP_H
