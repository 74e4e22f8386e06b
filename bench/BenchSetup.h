// What the benchmark program and the instruction-count program measure: the
// plug-in started in the in-process host, one frame of its flight loops and
// the frames it is judged against, a simulated minute as the host runs it,
// and the setup-file parse by the plug-in and by inih on the same files.
#ifndef ORVANE_BENCH_SETUP_H
#define ORVANE_BENCH_SETUP_H

#include <string>
#include <vector>

#include "Host.h"
#include "LinkedPlugin.h"
#include "MinimalDoors.h"
#include "Orvane_Plugin.h"
#include "SetupLog.h"

namespace orvane_bench {

// ---- Frames

// The flight loops that keep running after the one-time announcement: the
// arming watcher and the seven door steps, in registration order, each with
// its refcon, called once through its pointer as the host calls them.
enum { kFrameLoops = 1 + Orvane_DoorCount };
struct Frame {
    XPLMFlightLoop_f volatile loops[kFrameLoops];
    void* volatile refcons[kFrameLoops];
};
// The plug-in's eight callbacks.
extern Frame gPluginFrame;
// Eight times a callback of the same type that does nothing (EmptyLoop.cpp):
// the least a frame of eight flight loops can cost.
extern Frame gEmptyFrame;
// The same, with the first callback making the three XPLMGetDatai reads of
// the weapon datarefs that the watcher must make (EmptyLoop.cpp).
extern Frame gReadsFrame;
// The minimal correct implementation's watcher and seven doors (MinimalDoors.h).
extern Frame gMinimalFrame;
float EmptyFlightLoop(float, float, int, void*);
float ReadsOnlyFlightLoop(float, float, int, void*);
// The handles ReadsOnlyFlightLoop reads, looked up in the current host.
void FindWeaponDataRefs();

// One frame at 60 fps.
inline void RunFrame(const Frame& frame, int counter) {
    for (int i = 0; i < kFrameLoops; ++i) {
        float interval = frame.loops[i](0.0166667f, 0.0166667f, counter, frame.refcons[i]);
        asm volatile("" : : "x"(interval));
    }
}

// ---- Files

// A folder laid out like the simulator's, with the sample setup file in its
// place and the generated ones beside it; removed by the destructor.
class SimFolder {
public:
    SimFolder();
    ~SimFolder();
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;

    // The simulator's folder, with Resources/plugins/Orvane/Orvane.ini a
    // copy of dist-files/Orvane.ini.
    std::string samplePath() const { return path_ + "sim/"; }
    std::string sampleSetupFile() const;
    // Another, whose Orvane.ini is the sample with the lines of its other
    // five doors in use (their ';' removed, as the sample says): every door
    // has a transit time.
    std::string allDoorsPath() const { return path_ + "sim-all-doors/"; }
    // The setup files of kParseFiles, by name.
    std::string generatedFile(const std::string& name) const { return path_ + name + ".ini"; }

private:
    std::string path_;
};

// The files both parsers read, in the order the programs report them; each
// is folder.generatedFile(name).
struct ParseFile {
    const char* name;  // benchmark name: parse/NAME/orvane, parse/NAME/inih
    const char* what;  // for the ratio tables
};
extern const ParseFile kParseFiles[];
extern const int kParseFileCount;

// ---- What is judged against what

// A measurement, its reference, and the most the ratio of the two may be
// (0: no target, shown for proportion). The instruction counts are judged;
// times move with the machine's load.
struct Pair {
    std::string what;
    std::string name;
    std::string reference;
    std::string referenceWhat;  // one word
    double target;
};
const std::vector<Pair>& Pairs();

// ---- The plug-in

// The plug-in, from its state at load, started and enabled in `host` with
// the sample setup file, the user's aircraft loaded and every weapon
// disarmed: the watcher reads the three weapon datarefs at each call, through
// the host. No door is moving. Without the aircraft the watcher reads nothing.
void StartPlugin(orvane_host::Host& host, const std::string& simulatorFolder, bool aircraftLoaded = true);
void StopPlugin(orvane_host::Host& host);

// Sets every door moving, as seven key presses do.
void CommandAllDoors();
// For a frame in which every door moves: reverses all doors when their
// travel has ended. They start together and move in step, so the missile
// door tells for all.
inline void KeepDoorsMoving() {
    if (Orvane_MissileDoorLoopEnabled == 0) CommandAllDoors();
}

// The minimal implementation in the same state as the plug-in after
// StartPlugin: the transit times the plug-in read, at rest. Busy: every door
// set moving, reversed by KeepMinimalDoorsMoving as KeepDoorsMoving does.
void StartMinimal(bool aircraftLoaded = true);
void CommandAllMinimalDoors();
inline void KeepMinimalDoorsMoving() {
    if (minimal::gDoors[minimal::kMissile].moving == 0) CommandAllMinimalDoors();
}

// ---- A real minute

// A simulated minute at 60 fps in `host`, frame mode, as orvane-sim runs the
// plug-in: each callback when its interval is due, with the time since its
// last call. Every door with a transit time keeps moving: the host's cycle
// hook presses a door's key once its travel has ended (a door without one
// returns 0 at its first call and is not called again). Start with
// StartRealMinute, which starts the plug-in (or registers the minimal
// implementation's loops) with the setup file of `simulatorFolder`, the
// aircraft loaded and every door set moving; stop with StopRealMinute.
enum { kRealFrames = 3600 };
enum class Implementation { Plugin, Minimal };
void StartRealMinute(orvane_host::Host& host, Implementation which, const std::string& simulatorFolder);
void RunRealMinute(orvane_host::Host& host);
void StopRealMinute(orvane_host::Host& host, Implementation which);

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

// ---- The parsers

// The plug-in's parse, as start-up runs it, of the file at `path`.
int ParseWithPlugin(const std::string& path);
// The start-up read of the file at `path`: the parse and the log lines of
// the hotkeys it gives, into the current host's log, emptied first.
int StartupReadWithPlugin(const std::string& path);
// inih parsing the same file, its handler storing the same fields in the
// same variables (transit times, hotkey slots).
int ParseWithInih(const std::string& path);

// What a parse leaves behind, to check that both parsers agree.
std::string ParsedSettings();
// Both parsers leave the same settings from every file of kParseFiles, and
// the plug-in's parse succeeds; otherwise says where they differ on stderr.
bool ParsersAgree(const SimFolder& folder);

}  // namespace orvane_bench

#endif  // ORVANE_BENCH_SETUP_H
