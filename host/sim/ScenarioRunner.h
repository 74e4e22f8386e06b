// Plays parsed scenario lines against a session and writes the transcript:
// one line per event, "[2.700] press M: down fired hotkey 03, up fired none", the same text on
// every platform (times from whole milliseconds, no path of a temporary
// simulator folder).
#ifndef ORVANE_SIM_SCENARIORUNNER_H
#define ORVANE_SIM_SCENARIORUNNER_H

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Crash.h"
#include "PluginOutput.h"
#include "Preview.h"
#include "Recorder.h"
#include "Scenario.h"
#include "Session.h"
#include "Transcript.h"

namespace orvane_sim {

// A key held down is repeated from this long after it went down: a usual
// keyboard's repeat delay.
constexpr double kKeyRepeatDelay = 0.5;
// Every this many flight-loop cycles (a second at 60 fps) the runner asks
// the system whether the plug-ins wrote past the C library's buffers.
constexpr long long kOutputLookEvery = 60;

class ScenarioRunner {
public:
    // `iniFromCommandLine`: the bytes of --ini, which win over the
    // scenario's own ini lines; `setupFileName` names the setup file in the
    // transcript's first line.
    ScenarioRunner(const Options& options, std::FILE* out, const std::string* iniFromCommandLine,
                   const std::string& setupFileName, PluginOutput* output = nullptr);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    int run(const std::vector<Command>& commands);
    // Stops and unloads the plug-ins still loaded, as X-Plane does when it
    // quits (at the end of a run, and at the latest in the destructor).
    void shutDown();
    // A plug-in crashed (CrashGuard): the transcript so far, then the line
    // that names the plug-in, its call and the signal; no allocation.
    static void onCrash(void* runner, const CrashSignal& signal);

    // For the verbs' run functions.
    Session& session() { return session_; }
    orvane_host::Host& host() { return session_.host(); }
    const Options& options() const { return session_.options(); }
    void say(const std::string& text);
    // Echo of a command: not for the commands inside a repeat.
    void echo(const std::string& text);
    // Whether echo prints: a verb that repeats thousands of times in a
    // scenario builds its line only then.
    bool echoing() const { return quiet_ == 0; }
    // Stops the run: exit status 2.
    bool fatal(const std::string& message);
    void pass(const Command& c, const std::string& detail);
    void failure(const Command& c, const std::string& got);
    void warn(const Command& c, const std::string& text);
    // The setup file's bytes as the scenario has built them so far.
    std::string& setupFile() { return iniBytes_; }
    bool writeSetupFile();
    bool iniFromCommandLine() const { return iniFromCommandLine_; }
    // A scenario line that the command line overrides, said once in the transcript.
    void overridden(const Command& c, const std::string& by);
    const std::vector<std::string>& logLines() const { return logLines_; }
    // A fault (or warning) not yet expected whose line says `text`, now
    // expected: a fault so is not counted against the run.
    bool expectFault(const std::string& text, bool warning = false);
    void observe();
    void setTimeline(bool on);
    std::vector<std::string> hotkeyList();
    // What a dataref browser (orvane_host::kDataRefEditor, kDataRefTool) received.
    std::vector<std::string> browserList(int browser);
    // The commands that have a handler, in creation order, as a scenario writes them.
    std::vector<std::string> commandList();
    // Handler calls of the continue phase so far: X-Plane repeats a held command every frame.
    long continueCalls() const { return continueCalls_; }
    Recorder& recorder() { return recorder_; }
    // The aircraft's objects and the door pictures (RunnerObjects.cpp).
    orvane_obj::Preview& preview() { return preview_; }
    long long nowMicros();
    // One key event: the descriptions of the hotkeys it fired are added to
    // `fired` while echoing or charting; returns them as "none", "ramp
    // door", "door 1 and door 2" while echoing, empty inside a repeat.
    std::string keyEvent(unsigned char key, int flags, std::vector<std::string>* fired);
    // The chart's mark of a press, naming the doors whose hotkeys it fired.
    void markPress(const std::string& text, const std::vector<std::string>& fired);
    // A key held from now (its down event sent): repeated after every
    // flight-loop cycle once kKeyRepeatDelay has passed, at most once a frame.
    void holdKey(unsigned char key, int flags);
    // Ends the hold (the up event is the caller's): "91 repeats fired none".
    std::string releaseKey();
    // After a plug-in's start, Orvane's when `orvane`, which read its setup
    // file: the chart's doors without a transit time (the times the plug-in
    // holds; all 0 after a load), the setup file's warnings as orvane-check
    // gives them, and whether it is as clean as the scenario requires.
    void setupFileRead(bool orvane);
    void pluginLoaded();

private:
    // A misuse the host saw: a fault, or a warning for what X-Plane
    // tolerates of a plug-in found in the folder (Session::role).
    struct Fault {
        std::string text;
        int plugin = orvane_host::kNoPlugin;
        bool warning = false;
        bool expected = false;
    };

    void onLog(const std::string& piece, int plugin);
    void flushLog();
    static void onCycle(void* context);
    void addFault(const std::string& text, int plugin, orvane_host::Misuse misuse);
    // Says what the dataref browsers received since the last look.
    void browsersSeen();
    void resolveDoors();
    int readDoor(int door);
    void sample();
    void doorEvent(int door, int before, int after);
    void trackTravel(int door, int before, int after);
    void afterCommand();
    void repeatHeldKey();
    void finishCharts();
    std::string modeLine() const;
    std::string simFolderSetupFileName() const;
    // A setup file as unclean as the scenario or the command line forbids: a failure.
    void notClean(const std::string& why);
    // The objects to read: the .acf's, then --obj's. false with `error`
    // when the pictures cannot be written.
    bool startPreview(std::string* error);

    Session session_;
    Transcript transcript_;
    std::FILE* messages_ = stderr;  // orvane-sim's own messages
    // The plug-ins' writes to standard output and error (PluginOutput.h):
    // what is taken and not yet a whole line, each stream's, with the
    // plug-in it is said to come from; and the plug-in whose code ran last.
    PluginOutput* output_ = nullptr;
    struct OutputLine {
        std::string text;
        int plugin = orvane_host::kNoPlugin;
    };
    OutputLine stdout_, stderr_;
    int lastRan_ = orvane_host::kNoPlugin;
    bool takingOutput_ = false;
    long long outputLook_ = kOutputLookEvery;  // cycles until the next look past the buffers
    const Command* line_ = nullptr;  // the scenario line that runs now
    bool shuttingDown_ = false;
    std::string iniBytes_;
    bool iniFromCommandLine_ = false;
    std::string setupFileName_;
    bool timeline_ = false;
    bool watchDoors_ = false;
    int quiet_ = 0;
    long long passed_ = 0, failed_ = 0;
    // The scenario's clean-setup-file line, if it has one.
    const Command* cleanSetupFile_ = nullptr;
    // orvane-check's warnings of the setup files the plug-in read, each file
    // (by its bytes) counted once.
    long long setupWarnings_ = 0;
    std::vector<std::size_t> setupFilesSeen_;
    std::map<int, std::string> pendingLog_;  // by the plug-in that wrote it
    std::vector<std::string> logLines_;
    std::vector<Fault> faults_;
    std::size_t faultsSeen_ = 0;
    std::vector<std::size_t> foldedFaults_;  // the host's, said in another line than their own
    std::vector<std::size_t> browserSeen_;
    std::uint64_t browsersGeneration_ = ~std::uint64_t{0};
    std::vector<void*> handles_;
    std::uint64_t handlesGeneration_ = ~std::uint64_t{0};  // the datarefs' generation handles_ were looked up at
    std::vector<int> doors_;
    std::vector<int> direction_;
    Recorder recorder_;
    orvane_obj::Preview preview_;
    std::vector<float> transitTimes_;  // by door, as the plug-in holds them
    bool inCycle_ = false;
    long continueCalls_ = 0;  // sampling after a flight-loop cycle, where doors take their steps
    struct HeldKey {
        bool held = false;
        unsigned char key = 0;
        int flags = 0;  // the modifiers, without DOWN or UP
        double nextRepeat = 0.0;
        long repeats = 0;
        std::vector<std::pair<std::string, long>> fired;  // each hotkey's description and how often a repeat fired it
    };
    HeldKey heldKey_;
    // A key pressed on a door whose armed weapon holds it open: if the door
    // is open again this long after, its lane says why (heldOpenSeen).
    struct HeldOpen {
        int door = 0;
        long long micros = 0;
        std::string key;     // the combination pressed
        std::string weapon;  // "rockets armed"
    };
    static constexpr long long kHeldOpenMicros = 300000;
    std::vector<HeldOpen> heldOpen_;
    void heldOpenSeen(bool ended);
    struct Travel {
        double start = -1.0;  // when the door left an end; < 0: not travelling
        int from = 0;
        double opened = -1.0, closed = -1.0;  // the last full travel each way, seconds
        bool moved = false;   // it has taken a step
        double lastStep = 0.0;  // when it took its last step
    };
    std::vector<Travel> travels_;

public:
    // The last opening (or closing) of a door, from its first step to its end; < 0: none yet.
    double lastTravel(int door, bool opening) const;
    // Whether the door has taken a step since the scenario began, and when its last.
    bool doorMoved(int door, double* lastStep) const;

    // Several plug-ins (RunnerPlugins.cpp): a line that comes from one
    // begins with its folder's name ("companion: log: ..."); with one, no
    // line carries a name.
    std::string labelOf(int plugin);
    void sayFrom(int plugin, const std::string& text);
    // A line that comes from the plug-in's own doing (its log, its output,
    // its faults): folded with its repeats in the transcript.
    void sayFromPlugin(int plugin, const std::string& text);
    // The plug-ins' writes to standard output and error since the last
    // look, said line by line as `plugin`'s (RunnerOutput.cpp); `all`: the
    // last piece without its line feed too. And the plug-in they are said
    // to come from: the one whose code runs, or the one whose code ran last.
    void takeOutput(int plugin, bool all = false);
    int outputPlugin();
    static void onSwitch(void* runner, int from);
    // The same at a crash, without allocating.
    static void outputAtCrash(void* runner, bool error, const char* bytes, std::size_t size);
    void echoFrom(int plugin, const std::string& text);
    // The plug-ins a verb of the plug-ins' life goes to: the one the line
    // names (by folder or signature), or every one in load order, or in
    // reverse for disable, stop and unload; every loaded one, or for load
    // every one not loaded. False (the run stops) for a name of none.
    enum class Order { Load, Reverse };
    bool targets(const Command& c, Order order, bool forLoad, std::vector<SessionPlugin*>* out);
    // The plug-ins, one line each, for show plugins.
    std::vector<std::string> pluginLines();
    // The menu items, one line each, for show menus.
    std::vector<std::string> menuLines();
    // The lines before the scenario's first: the plug-ins, the folders
    // skipped, the aircraft.
    void sayPlugins();
    // XPluginStop, then what the plug-in left registered, its misuse.
    void stop(SessionPlugin& plugin);
    // `second`, just started, gave the signature of `first`, which runs:
    // X-Plane keeps one plug-in of a signature, the one it loaded first,
    // and stops and unloads the other. One line says so; the faults of
    // `second` since `faultsBefore` (its start meeting what `first` holds)
    // are counted in it, not one by one.
    void installedTwice(SessionPlugin& second, SessionPlugin& first, std::size_t faultsBefore);

private:
    // RunnerCrash.cpp: the crash line's parts.
    void crashed(const CrashSignal& signal);
    void addPlugin(CrashText& text, int plugin);
    void addCall(CrashText& text, const orvane_host::Call& call, bool innermost);
    // The call that called the innermost one (`call`, or the flight loop
    // when null), of `plugin`; `inner` is the innermost call's plug-in.
    void addCaller(CrashText& text, int inner, int plugin, const orvane_host::Call* call);
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_SCENARIORUNNER_H
