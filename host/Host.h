// The headless host: the simulator's side of the plug-in interface, without
// the simulator. It keeps a simulated clock and runs flight loops on it, owns
// datarefs, hotkeys, the log and the list of plug-ins, and drives one plug-in
// through its five entry points.
//
// The XPLM operations (xplm_ops.cpp) forward to the current Host. This header
// needs no platform macros and declares its own callback types, identical to
// the simulator's (xplm_ops.cpp checks that they match).
//
// Everything runs on one thread, as in the simulator.
#ifndef ORVANE_HOST_H
#define ORVANE_HOST_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace orvane_host {

// Callback types, in the simulator's shapes.
using FlightLoopFn = float (*)(float elapsedSinceLastCall, float elapsedSinceLastFlightLoop, int counter,
                               void* refcon);
using HotKeyFn = void (*)(void* refcon);
using GetIntFn = int (*)(void*);
using SetIntFn = void (*)(void*, int);
using GetFloatFn = float (*)(void*);
using SetFloatFn = void (*)(void*, float);
using GetDoubleFn = double (*)(void*);
using SetDoubleFn = void (*)(void*, double);
using GetIntArrayFn = int (*)(void*, int*, int, int);
using SetIntArrayFn = void (*)(void*, int*, int, int);
using GetFloatArrayFn = int (*)(void*, float*, int, int);
using SetFloatArrayFn = void (*)(void*, float*, int, int);
using GetDataFn = int (*)(void*, void*, int, int);
using SetDataFn = void (*)(void*, void*, int, int);

// Plug-in ids and fixed names the simulator uses.
constexpr int kNoPlugin = -1;
constexpr int kSimulatorId = 0;
constexpr int kPluginId = 1;
constexpr int kDataRefEditorId = 2;
constexpr const char* kDataRefEditorSignature = "xplanesdk.examples.DataRefEditor";
constexpr int kMsgDataRefEditorAdd = 0x01000000;
constexpr int kTypeInt = 1;  // the Int bit of a dataref's type flags
constexpr std::size_t kSystemPathBufferSize = 512;
constexpr std::size_t kHotKeyDescriptionBufferSize = 512;
constexpr std::size_t kIdentityBufferSize = 256;

// Two due times closer than this count as the same moment: intervals reach
// the host as floats, so 0.1 s arrives as 0.10000000149 s and must still be
// due at the frame at 0.1 s.
constexpr double kDueTolerance = 1e-6;

// The five entry points of a plug-in: the linked functions in unit tests,
// dlsym/GetProcAddress results in a runner. A missing one is a fault.
struct PluginEntryPoints {
    int (*start)(char* outName, char* outSig, char* outDesc) = nullptr;
    void (*stop)() = nullptr;
    int (*enable)() = nullptr;
    void (*disable)() = nullptr;
    void (*receiveMessage)(int from, int message, void* param) = nullptr;
};

// What a plug-in hands XPLMRegisterDataAccessor, after the name.
struct DataAccessors {
    int type = 0;  // the simulator's type bit flags
    bool writable = false;
    GetIntFn readInt = nullptr;
    SetIntFn writeInt = nullptr;
    GetFloatFn readFloat = nullptr;
    SetFloatFn writeFloat = nullptr;
    GetDoubleFn readDouble = nullptr;
    SetDoubleFn writeDouble = nullptr;
    GetIntArrayFn readIntArray = nullptr;
    SetIntArrayFn writeIntArray = nullptr;
    GetFloatArrayFn readFloatArray = nullptr;
    SetFloatArrayFn writeFloatArray = nullptr;
    GetDataFn readData = nullptr;
    SetDataFn writeData = nullptr;
    void* readRefcon = nullptr;
    void* writeRefcon = nullptr;
};

enum class DataRefOwner { Host, Plugin };
enum class DataRefState { Live, Orphaned, Unregistered };

struct DataRefInfo {
    std::string name;
    void* handle = nullptr;
    DataRefOwner owner = DataRefOwner::Host;
    DataRefState state = DataRefState::Live;
    DataAccessors accessors;  // plug-in datarefs only
    int hostValue = 0;        // host datarefs only
};

// Result of a host-side read. ok() only for a live dataref with an int value.
struct DataRefRead {
    bool exists = false;    // known by name (orphaned ones too)
    bool orphaned = false;  // its plug-in was unloaded
    bool readable = false;  // it has an int value to read
    int value = 0;
    std::string message;  // why it could not be read
    bool ok() const { return exists && !orphaned && readable; }
};

struct WriteResult {
    bool ok = false;
    std::string message;  // why it was refused
};

struct FlightLoopInfo {
    FlightLoopFn callback = nullptr;
    void* refcon = nullptr;
    int number = 0;        // 1 for the first loop ever registered with this host, and so on
    bool active = false;   // false: its last interval was 0, it waits to be registered again
    double nextDue = 0.0;  // simulated seconds; for a frame count in frame mode, that frame's time
    bool countsFrames = false;  // scheduled by a negative interval in frame mode
    long calls = 0;        // calls of this (callback, refcon) pair since it was registered
};

struct HotKeyInfo {
    void* handle = nullptr;
    unsigned char key = 0;
    int flags = 0;
    std::string description;
    HotKeyFn callback = nullptr;
    void* refcon = nullptr;
    int owner = kPluginId;
};

// What the DataRefEditor stand-in received, in order.
struct EditorMessage {
    int message = 0;
    bool hasName = false;  // message 0x01000000 with a non-null parameter
    std::string name;
};

enum class PluginState { Detached, Loaded, Started, Enabled };

class Host {
public:
    Host();
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The host the XPLM operations forward to; null means they do nothing.
    static Host* current();
    static void setCurrent(Host* host);

    // Back to a fresh state; the log echo and the callback namer are kept.
    void reset();

    // ---- Clock and flight loops ----
    double now() const;
    // fps > 0: frame mode; otherwise exact mode (the default).
    void setFrameRate(double fps);
    double frameRate() const;
    // Exact mode: the length of the frames that a negative interval counts.
    void setNominalFramePeriod(double seconds);
    double nominalFramePeriod() const;
    void runFor(double seconds);
    // Frame mode: n frames. Exact mode: n nominal frame periods.
    void runFrames(int n);
    // Flight-loop cycles run so far (frames, or distinct call times in exact mode).
    long cycles() const;
    // Called after every cycle, inside runFor/runFrames, e.g. to watch
    // datarefs change; it must not run the clock itself. Null: none.
    using CycleHook = void (*)(void* context);
    void setCycleHook(CycleHook hook, void* context);

    void registerFlightLoop(FlightLoopFn callback, float interval, void* refcon);
    void unregisterFlightLoop(FlightLoopFn callback, void* refcon);
    std::vector<FlightLoopInfo> flightLoops() const;  // in registration order
    // Calls of a callback (any refcon), kept after it is unregistered.
    long callCount(FlightLoopFn callback) const;

    // ---- Log ----
    void debugString(const char* text);
    const std::string& log() const;
    // Gets each piece of text as it is appended, e.g. to stream the log.
    void setLogEcho(std::function<void(const std::string&)> echo);

    // ---- System path ----
    void setSystemPath(const std::string& path);
    const std::string& systemPath() const;
    // Writes at most kSystemPathBufferSize bytes, always terminated.
    void copySystemPath(char* out) const;

    // ---- A host that refuses ----
    // On: dataref look-ups, dataref and hotkey registrations return NULL and
    // plug-in look-ups -1, as a host short of everything might; the NULL
    // hotkey handles it gave out may be handed back without a fault. Flight
    // loops, the log and the system path work as usual. reset() turns it off.
    void setRefuseRegistrations(bool refuse);
    bool refusesRegistrations() const;

    // ---- Datarefs ----
    void* findDataRef(const char* name) const;
    int getDatai(void* handle);
    void* registerDataAccessor(const char* name, const DataAccessors& accessors);
    void unregisterDataAccessor(void* handle);
    // Creates or sets a host-owned int dataref.
    void defineInt(const std::string& name, int value);
    DataRefRead readInt(const std::string& name);
    WriteResult writeInt(const std::string& name, int value);
    // The plug-in library is gone: its datarefs stay known, read 0 and never
    // call an accessor again, until the plug-in registers the name again.
    void orphanPluginDataRefs();
    std::vector<DataRefInfo> dataRefs() const;  // by name

    // ---- Hotkeys ----
    void* registerHotKey(char key, int flags, const char* description, HotKeyFn callback, void* refcon);
    void unregisterHotKey(void* handle);
    // Any output may be null; the description gets at most 512 bytes with its NUL.
    // An unknown handle is a fault and clears the outputs.
    void getHotKeyInfo(void* handle, char* outKey, int* outFlags, char* outDescription, int* outPlugin);
    // Calls every hotkey whose key and flags equal these, in registration
    // order; returns how many fired.
    int press(unsigned char key, int flags);
    std::vector<HotKeyInfo> hotKeys() const;  // in registration order

    // ---- Plug-ins ----
    void setDataRefEditorPresent(bool present);
    bool dataRefEditorPresent() const;
    // The plug-in's own signature; start() also learns it from XPluginStart.
    void setPluginSignature(const std::string& signature);
    int findPluginBySignature(const char* signature) const;
    // What a plug-in sends to another one through XPLMSendMessageToPlugin.
    void sendMessageToPlugin(int to, int message, void* param);
    const std::vector<EditorMessage>& editorMessages() const;

    // ---- The plug-in under test ----
    void attach(const PluginEntryPoints& entryPoints);
    PluginState pluginState() const;
    // XPluginStart with three zeroed 256-byte buffers; returns its result.
    // 0 leaves the plug-in loaded but not started.
    int start();
    // Disables first if enabled, then XPluginStop; records the hygiene lines.
    void stop();
    int enable();
    void disable();
    // Delivers to XPluginReceiveMessage if the plug-in is enabled; false otherwise.
    bool sendMessage(int from, int message, void* param);
    // Disables and stops if needed, drops the plug-in's flight loops and
    // hotkeys (their code is gone), orphans its datarefs and detaches.
    void unload();
    const std::string& pluginName() const;
    const std::string& pluginSignature() const;
    const std::string& pluginDescription() const;

    // Flight loops and hotkeys left registered at the last stop(), one
    // readable line each; empty if none or if stop() never ran.
    const std::vector<std::string>& hygieneFaults() const;
    // Misuse of the host seen so far (unknown handles, messages to unknown
    // plug-ins, entry points called out of order...), one line each.
    const std::vector<std::string>& faults() const;

    // Names callbacks in hygiene and fault lines; by default "flight loop #N".
    // A runner can name them from its symbols.
    void setCallbackNamer(std::function<std::string(const void* callback)> namer);

private:
    struct Loop {
        FlightLoopFn callback = nullptr;
        void* refcon = nullptr;
        int number = 0;
        enum class Kind { Idle, Seconds, Frames } kind = Kind::Idle;
        double due = 0.0;    // Kind::Seconds
        long dueFrame = 0;   // Kind::Frames (frame mode)
        double lastCall = 0.0;
        long lastCycle = -1;
        long calls = 0;
        long* callCount = nullptr;  // this callback's entry in State::callCounts
    };
    struct State {
        double clock = 0.0;
        double fps = 0.0;
        double nominalPeriod = 1.0 / 60.0;
        double frameBase = 0.0;     // clock when frame mode began
        long framesSinceBase = 0;   // frames run since then
        long cycles = 0;
        double lastCycleTime = 0.0;
        bool running = false;
        std::uint64_t nextLoopSeq = 1;
        int nextLoopNumber = 1;
        std::map<std::uint64_t, Loop> loops;  // by registration order
        std::map<FlightLoopFn, long> callCounts;

        std::string log;
        std::string systemPath;

        std::map<std::string, DataRefInfo> dataRefs;
        std::uintptr_t firstHandle = 0;          // number of the first handle this state can issue
        std::vector<DataRefInfo*> dataRefSlots;  // by handle number - firstHandle

        std::uint64_t nextHotKeySeq = 1;
        std::map<std::uint64_t, HotKeyInfo> hotKeys;
        std::map<void*, std::uint64_t> hotKeySeqs;

        bool editorPresent = false;
        std::vector<EditorMessage> editorMessages;

        bool refuseRegistrations = false;

        PluginEntryPoints entry;
        PluginState pluginState = PluginState::Detached;
        std::string pluginName, pluginSignature, pluginDescription;

        std::vector<std::string> hygiene;
        std::vector<std::string> faults;
    };

    Loop* findLoop(FlightLoopFn callback, void* refcon, std::uint64_t* seq = nullptr);
    Loop* loopBySeq(std::uint64_t seq);
    void schedule(Loop& loop, double interval);
    double frameTime(long frame) const;
    void runExactUntil(double end);
    void runOneFrame();
    void callLoop(std::uint64_t seq, double time, double sinceLastCycle);
    void beginCycle(double time, double* sinceLastCycle);
    DataRefInfo* dataRefByHandle(void* handle);
    void indexDataRef(DataRefInfo& ref);
    static int readPluginInt(const DataRefInfo& ref);
    std::string loopName(int number, FlightLoopFn callback) const;
    void fault(const std::string& line);
    __attribute__((noinline, cold)) void fault(const char* line);

    State s_;
    std::vector<std::uint64_t> frameOrder_;  // scratch of runOneFrame, kept to avoid allocating a frame
    CycleHook cycleHook_ = nullptr;
    void* cycleContext_ = nullptr;
    std::function<void(const std::string&)> logEcho_;
    std::function<std::string(const void*)> namer_;
};

// Makes a host current for a scope and restores the previous one after.
class CurrentHost {
public:
    explicit CurrentHost(Host& host) : previous_(Host::current()) { Host::setCurrent(&host); }
    ~CurrentHost() { Host::setCurrent(previous_); }
    CurrentHost(const CurrentHost&) = delete;
    CurrentHost& operator=(const CurrentHost&) = delete;

private:
    Host* previous_;
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_H
