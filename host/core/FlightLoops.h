// The simulated clock and the flight-loop scheduler, by X-Plane's rules: an
// interval > 0 is seconds, < 0 a count of flight loops, 0 no further call.
//
// Frame mode (the simulator's way) runs flight loops only at frames, each
// callback at most once a frame; exact mode calls each one at its due time.
// A cycle calls the loops that run before the flight model (every loop of
// XPLMRegisterFlightLoopCallback, and those XPLMCreateFlightLoop made for
// that phase), then those that run after it, each in registration order.
// Each loop belongs to the plug-in that registered or created it, and runs
// as that plug-in, and only while that plug-in is enabled.
#ifndef ORVANE_HOST_FLIGHTLOOPS_H
#define ORVANE_HOST_FLIGHTLOOPS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CallContext.h"
#include "Faults.h"
#include "Types.h"

namespace orvane_host {

// Two due times closer than this count as the same moment: intervals reach
// the host as floats, so 0.1 s arrives as 0.10000000149 s and must still be
// due at the frame at 0.1 s.
constexpr double kDueTolerance = 1e-6;

// X-Plane's reading of a negative interval: a count of flight loops, the
// interval's size rounded, at least one.
double framesOfNegativeInterval(double interval);

struct FlightLoopInfo {
    FlightLoopFn callback = nullptr;
    void* refcon = nullptr;
    int number = 0;        // 1 for the first loop ever registered with this scheduler, and so on
    bool active = false;   // false: its last interval was 0, it waits to be registered again
    double nextDue = 0.0;  // simulated seconds; for a frame count in frame mode, that frame's time
    bool countsFrames = false;  // scheduled by a negative interval in frame mode
    long calls = 0;        // calls of this (callback, refcon) pair since it was registered
    int owner = kNoPlugin; // the plug-in that registered or created it
    int phase = kPhaseBeforeFlightModel;
    void* id = nullptr;    // XPLMCreateFlightLoop's handle; null for XPLMRegisterFlightLoopCallback's
};

class FlightLoops : public HostPart {
public:
    using HostPart::HostPart;

    // Back to time 0, exact mode, no flight loops.
    void reset();

    double now() const { return clock_; }
    // fps > 0: frame mode; otherwise exact mode.
    void setFrameRate(double fps);
    double frameRate() const { return fps_; }
    // Exact mode: the length of the frames that a negative interval counts.
    void setNominalFramePeriod(double seconds);
    double nominalFramePeriod() const { return nominalPeriod_; }
    void runFor(double seconds);
    // Frame mode: n frames. Exact mode: n nominal frame periods.
    void runFrames(long n);
    // Flight-loop cycles run so far (frames, or distinct call times in exact mode).
    long long cycles() const { return cycles_; }
    // The length of a frame: in frame mode the frame rate's, in exact mode
    // the nominal one that negative intervals count.
    double framePeriod() const { return fps_ > 0.0 ? 1.0 / fps_ : nominalPeriod_; }
    // Called after every cycle, inside runFor/runFrames, e.g. to watch
    // datarefs change; it must not run the clock itself. Null: none.
    using CycleHook = void (*)(void* context);
    void setCycleHook(CycleHook hook, void* context);

    // XPLMRegisterFlightLoopCallback and XPLMUnregisterFlightLoopCallback.
    void registerLoop(FlightLoopFn callback, float interval, void* refcon);
    void unregisterLoop(FlightLoopFn callback, void* refcon);
    // XPLMCreateFlightLoop (made unscheduled; its handle, or null when
    // refused), XPLMScheduleFlightLoop and XPLMDestroyFlightLoop. Created
    // loops are told apart by their handle, even with the same callback and
    // refcon.
    void* createLoop(int phase, FlightLoopFn callback, void* refcon);
    // relativeToNow: the interval counts from now, otherwise from the loop's
    // last call (or its creation, if it was never called); a time already
    // past is due at the next cycle.
    void scheduleLoop(void* id, float interval, bool relativeToNow);
    // Refusing, XPLMCreateFlightLoop gives NULL.
    void destroyLoop(void* id);
    std::vector<FlightLoopInfo> list() const;  // in registration order
    bool empty() const { return loops_.empty(); }
    // Calls of a callback (any refcon), kept after it is unregistered.
    long callCount(FlightLoopFn callback) const;
    // The plug-in's code is gone: forget its loops without calling them.
    void dropAll() {
        loops_.clear();
        created_.clear();
        ++version_;
    }
    void dropOwnedBy(int plugin);
    // The plug-in's loops are called, or not, as it runs now
    // (CallContext::runs): a loop of a plug-in that is not enabled keeps its
    // schedule and is not called; once the plug-in runs again, a loop that
    // came due meanwhile is called at the next cycle.
    void followRuns(int plugin);
    // True while a callback runs: the clock must not be run from there.
    bool running() const { return running_; }

    // "due at 1.250 s" or "idle", for reports.
    std::string describeDue(const FlightLoopInfo& loop) const;

private:
    struct Loop {
        FlightLoopFn callback = nullptr;
        void* refcon = nullptr;
        int number = 0;
        enum class Kind { Idle, Seconds, Frames } kind = Kind::Idle;
        double due = 0.0;         // Kind::Seconds
        long long dueFrame = 0;   // Kind::Frames (frame mode)
        double lastCall = 0.0;
        long long lastCycle = -1;
        long calls = 0;
        long* callCount = nullptr;  // this callback's entry in callCounts_
        int owner = kNoPlugin;
        int phase = kPhaseBeforeFlightModel;
        void* id = nullptr;       // created loops only
        bool paused = false;      // its plug-in is not enabled
    };

    Loop* find(FlightLoopFn callback, void* refcon, std::uint64_t* seq = nullptr);
    Loop* byId(void* id, std::uint64_t* seq);
    Loop* bySeq(std::uint64_t seq);
    Loop& add(FlightLoopFn callback, void* refcon, int phase, void* id);
    // The next call of `loop`, by the interval it returned or was registered with.
    __attribute__((always_inline)) inline void schedule(Loop& loop, double interval);
    void scheduleOther(Loop& loop, double interval);
    __attribute__((noinline, cold)) void faultSelfUnregistered(int number);
    double frameTime(long long frame) const;
    void runExactUntil(double end);
    // Switching: several plug-ins are attached, and each call runs as its
    // loop's owner. No plug-in is attached or detached while the clock runs.
    template <bool Switching>
    void runFramesUntil(double end);
    template <bool Switching>
    void runFrameCount(long n);
    template <bool Switching>
    __attribute__((always_inline)) inline void runOneFrame();
    // Compiled into the frame's walk, which makes nearly all the calls.
    template <bool Switching>
    __attribute__((always_inline)) inline void call(Loop& loop, std::uint64_t seq, double sinceLastCycle);
    double beginCycle(double time);
    bool refuseNested(const char* what);
    // The loops in the order a cycle calls them: before the flight model, then after.
    template <typename Pick>
    void inCycleOrder(Pick pick);

    double clock_ = 0.0;
    double fps_ = 0.0;
    double nominalPeriod_ = 1.0 / 60.0;
    double frameBase_ = 0.0;         // clock when frame mode began
    long long framesSinceBase_ = 0;  // frames run since then
    long long cycles_ = 0;
    double lastCycleTime_ = 0.0;
    bool running_ = false;
    std::uint64_t nextSeq_ = 1;
    int nextNumber_ = 1;
    std::map<std::uint64_t, Loop> loops_;  // by registration order
    std::map<void*, std::uint64_t> created_;  // created loops by handle
    // Changes whenever a loop is added or removed: until it does, a frame
    // walks the loops it walked before, without looking any up.
    std::uint64_t version_ = 0;
    struct FrameEntry {
        std::uint64_t seq;
        Loop* loop;
    };
    std::vector<FrameEntry> frameOrder_;  // the loops in cycle order, as of frameVersion_
    std::uint64_t frameVersion_ = ~std::uint64_t{0};
    std::map<FlightLoopFn, long> callCounts_;
    std::vector<std::uint64_t> order_;  // scratch of an exact-mode cycle, kept to avoid allocating every cycle
    CycleHook cycleHook_ = nullptr;
    void* cycleContext_ = nullptr;
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_FLIGHTLOOPS_H
