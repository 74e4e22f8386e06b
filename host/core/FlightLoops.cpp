#include "FlightLoops.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>

#include "Format.h"
#include "Handles.h"

namespace orvane_host {

namespace {

std::string loopName(int number) { return "flight loop #" + std::to_string(number); }

}  // namespace

double framesOfNegativeInterval(double interval) { return std::max(1.0, std::round(-interval)); }

void FlightLoops::reset() {
    clock_ = 0.0;
    fps_ = 0.0;
    nominalPeriod_ = 1.0 / 60.0;
    frameBase_ = 0.0;
    framesSinceBase_ = 0;
    cycles_ = 0;
    lastCycleTime_ = 0.0;
    running_ = false;
    refuse_ = false;
    nextSeq_ = 1;
    nextNumber_ = 1;
    loops_.clear();
    created_.clear();
    ++version_;
    callCounts_.clear();
}

void FlightLoops::setCycleHook(CycleHook hook, void* context) {
    cycleHook_ = hook;
    cycleContext_ = context;
}

double FlightLoops::frameTime(long long frame) const { return frameBase_ + static_cast<double>(frame) / fps_; }

bool FlightLoops::refuseNested(const char* what) {
    if (!running_) return false;
    faults_.add(std::string(what) + " called during a flight loop; ignored");
    return true;
}

void FlightLoops::setFrameRate(double fps) {
    if (refuseNested("setFrameRate")) return;
    const bool toFrames = fps > 0.0 && std::isfinite(fps);
    // Pending frame counts keep the number of frames they still wait.
    for (auto& entry : loops_) {
        Loop& loop = entry.second;
        if (loop.kind != Loop::Kind::Frames) continue;
        const long long remaining = std::max(1LL, loop.dueFrame - framesSinceBase_);
        if (toFrames) {
            loop.dueFrame = remaining;
        } else {
            loop.kind = Loop::Kind::Seconds;
            loop.due = clock_ + static_cast<double>(remaining) * nominalPeriod_;
        }
    }
    fps_ = toFrames ? fps : 0.0;
    frameBase_ = clock_;
    framesSinceBase_ = 0;
}

void FlightLoops::setNominalFramePeriod(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) {
        nominalPeriod_ = seconds;
    } else {
        faults_.add("nominal frame period must be a positive number of seconds; kept " +
                    formatSeconds(nominalPeriod_) + " s");
    }
}

void FlightLoops::runFor(double seconds) {
    if (refuseNested("runFor")) return;
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        faults_.add("runFor needs a finite number of seconds >= 0; ignored");
        return;
    }
    const double end = clock_ + seconds;
    running_ = true;
    if (fps_ > 0.0) {
        if (context_.several()) {
            runFramesUntil<true>(end);
        } else {
            runFramesUntil<false>(end);
        }
    } else {
        runExactUntil(end);
    }
    running_ = false;
    clock_ = std::max(clock_, end);
}

void FlightLoops::runFrames(long n) {
    if (refuseNested("runFrames")) return;
    if (n <= 0) return;
    if (fps_ > 0.0) {
        running_ = true;
        if (context_.several()) {
            runFrameCount<true>(n);
        } else {
            runFrameCount<false>(n);
        }
        running_ = false;
    } else {
        runFor(static_cast<double>(n) * nominalPeriod_);
    }
}

void FlightLoops::schedule(Loop& loop, double interval) {
    // Seconds, what nearly every call returns.
    if (interval > 0.0 && interval <= std::numeric_limits<double>::max()) {
        loop.kind = Loop::Kind::Seconds;
        // Exact mode must move the clock forward with every call, past the
        // tolerance that groups due times into one cycle.
        loop.due = clock_ + std::max(interval, 2 * kDueTolerance);
        return;
    }
    scheduleOther(loop, interval);
}

template <bool Switching>
void FlightLoops::call(Loop& loop, std::uint64_t seq, double sinceLastCycle) {
    const FlightLoopFn callback = loop.callback;
    void* const refcon = loop.refcon;
    const int number = loop.number;  // `loop` may be gone after the call
    const double sinceLastCall = clock_ - loop.lastCall;
    loop.lastCall = clock_;
    loop.lastCycle = cycles_;
    ++loop.calls;
    ++*loop.callCount;
    if (Switching) context_.enter(loop.owner);

    const std::uint64_t version = version_;
    const float next = callback(static_cast<float>(sinceLastCall), static_cast<float>(sinceLastCycle),
                                static_cast<int>(cycles_), refcon);
    // Unregistered during its own call (re-registering then makes a new loop).
    Loop* after = version_ == version ? &loop : bySeq(seq);
    if (!after) {
        faultSelfUnregistered(number);
        return;
    }
    // The returned interval wins over a re-registration made during the call.
    schedule(*after, next);
}

void FlightLoops::faultSelfUnregistered(int number) {
    faults_.add(loopName(number) + " unregistered itself from inside its own call");
}

// Returns the time since the previous cycle, which every callback of this
// cycle gets as its elapsed time since the last flight loop.
double FlightLoops::beginCycle(double time) {
    clock_ = time;
    ++cycles_;
    const double sinceLast = time - lastCycleTime_;
    lastCycleTime_ = time;
    return sinceLast;
}

template <typename Pick>
void FlightLoops::inCycleOrder(Pick pick) {
    for (int phase : {kPhaseBeforeFlightModel, kPhaseAfterFlightModel})
        for (auto& entry : loops_)
            if (entry.second.phase == phase && !entry.second.paused) pick(entry.first, entry.second);
}

template <bool Switching>
void FlightLoops::runFramesUntil(double end) {
    while (frameTime(framesSinceBase_ + 1) <= end + kDueTolerance) runOneFrame<Switching>();
}

template <bool Switching>
void FlightLoops::runFrameCount(long n) {
    for (long i = 0; i < n; ++i) runOneFrame<Switching>();
}

template <bool Switching>
void FlightLoops::runOneFrame() {
    ++framesSinceBase_;
    const long long frame = framesSinceBase_;
    const double sinceLast = beginCycle(frameTime(frame));

    // A callback may register or unregister loops: walk the order as the
    // frame began, and once a loop has come or gone, look each one up.
    if (frameVersion_ != version_) {
        frameOrder_.clear();
        inCycleOrder([this](std::uint64_t seq, Loop& loop) { frameOrder_.push_back(FrameEntry{seq, &loop}); });
        frameVersion_ = version_;
    }
    const std::size_t count = frameOrder_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const FrameEntry entry = frameOrder_[i];
        Loop* loop = version_ == frameVersion_ ? entry.loop : bySeq(entry.seq);
        if (!loop) continue;  // unregistered by an earlier callback this frame
        if (loop->lastCycle == cycles_) continue;
        const bool due = (loop->kind == Loop::Kind::Seconds && loop->due <= clock_ + kDueTolerance) ||
                         (loop->kind == Loop::Kind::Frames && loop->dueFrame <= frame);
        if (due) call<Switching>(*loop, entry.seq, sinceLast);
    }
    if (Switching) context_.settle();
    if (cycleHook_) cycleHook_(cycleContext_);
}

void FlightLoops::runExactUntil(double end) {
    for (;;) {
        bool any = false;
        double next = 0.0;
        for (const auto& entry : loops_) {
            const Loop& loop = entry.second;
            if (loop.kind != Loop::Kind::Seconds || loop.paused) continue;
            if (!any || loop.due < next) next = loop.due;
            any = true;
        }
        if (!any || next > end + kDueTolerance) return;

        const double sinceLast = beginCycle(std::max(clock_, std::min(next, end)));
        order_.clear();
        inCycleOrder([this](std::uint64_t seq, const Loop& loop) {
            if (loop.kind == Loop::Kind::Seconds && loop.due <= clock_ + kDueTolerance) order_.push_back(seq);
        });
        const bool switching = context_.several();
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const std::uint64_t seq = order_[i];
            // An earlier callback of this cycle may have unregistered,
            // unscheduled or moved it.
            Loop* loop = bySeq(seq);
            if (!loop) continue;
            if (loop->lastCycle == cycles_ || loop->kind != Loop::Kind::Seconds || loop->due > clock_ + kDueTolerance)
                continue;
            if (switching) {
                call<true>(*loop, seq, sinceLast);
            } else {
                call<false>(*loop, seq, sinceLast);
            }
        }
        if (switching) context_.settle();
        if (cycleHook_) cycleHook_(cycleContext_);
    }
}

void FlightLoops::scheduleOther(Loop& loop, double interval) {
    if (!std::isfinite(interval)) {
        faults_.add(loopName(loop.number) + " was given a non-finite interval; it stays idle");
        loop.kind = Loop::Kind::Idle;
    } else if (interval == 0.0) {
        loop.kind = Loop::Kind::Idle;
    } else if (interval > 0.0) {
        loop.kind = Loop::Kind::Seconds;
        // Exact mode must move the clock forward with every call, past the
        // tolerance that groups due times into one cycle.
        loop.due = clock_ + std::max(interval, 2 * kDueTolerance);
    } else {
        // A whole number of flight loops, at least one; so many that no run
        // reaches them (a float holds -1e30) is never.
        const double frames = framesOfNegativeInterval(interval);
        if (fps_ > 0.0) {
            loop.kind = Loop::Kind::Frames;
            loop.dueFrame = frames >= 1e15 ? LLONG_MAX : framesSinceBase_ + static_cast<long long>(frames);
        } else {
            loop.kind = Loop::Kind::Seconds;
            loop.due = clock_ + frames * nominalPeriod_;
        }
    }
}

FlightLoops::Loop* FlightLoops::bySeq(std::uint64_t seq) {
    auto it = loops_.find(seq);
    return it == loops_.end() ? nullptr : &it->second;
}

FlightLoops::Loop* FlightLoops::find(FlightLoopFn callback, void* refcon, std::uint64_t* seq) {
    for (auto& entry : loops_) {
        if (!entry.second.id && entry.second.callback == callback && entry.second.refcon == refcon) {
            if (seq) *seq = entry.first;
            return &entry.second;
        }
    }
    return nullptr;
}

FlightLoops::Loop* FlightLoops::byId(void* id, std::uint64_t* seq) {
    auto it = created_.find(id);
    if (it == created_.end()) return nullptr;
    *seq = it->second;
    return bySeq(it->second);
}

FlightLoops::Loop& FlightLoops::add(FlightLoopFn callback, void* refcon, int phase, void* id) {
    const std::uint64_t seq = nextSeq_++;
    Loop& loop = loops_[seq];
    ++version_;
    loop.callback = callback;
    loop.refcon = refcon;
    loop.number = nextNumber_++;
    loop.callCount = &callCounts_[callback];
    loop.owner = context_.current();
    loop.phase = phase;
    loop.id = id;
    loop.paused = !context_.runs(loop.owner);
    if (id) created_[id] = seq;
    return loop;
}

void FlightLoops::followRuns(int plugin) {
    const bool paused = !context_.runs(plugin);
    for (auto& entry : loops_)
        if (entry.second.owner == plugin) entry.second.paused = paused;
    ++version_;
}

void FlightLoops::registerLoop(FlightLoopFn callback, float interval, void* refcon) {
    if (!callback) {
        faults_.add("XPLMRegisterFlightLoopCallback with a null callback; ignored");
        return;
    }
    Loop* loop = find(callback, refcon);
    if (!loop) loop = &add(callback, refcon, kPhaseBeforeFlightModel, nullptr);
    // A registration, new or repeated, starts the interval and the
    // elapsed-since-last-call measure from now.
    loop->lastCall = clock_;
    schedule(*loop, static_cast<double>(interval));
}

void* FlightLoops::createLoop(int phase, FlightLoopFn callback, void* refcon) {
    if (refuse_) return nullptr;
    if (!callback) {
        faults_.add("XPLMCreateFlightLoop with a null callback; refused");
        return nullptr;
    }
    if (phase != kPhaseBeforeFlightModel && phase != kPhaseAfterFlightModel) {
        faults_.add("XPLMCreateFlightLoop with phase " + formatInteger(phase) +
                    ", neither 0 (before the flight model) nor 1 (after it); refused");
        return nullptr;
    }
    Loop& loop = add(callback, refcon, phase, newHandle());
    loop.lastCall = clock_;
    return loop.id;
}

void FlightLoops::scheduleLoop(void* id, float interval, bool relativeToNow) {
    std::uint64_t seq = 0;
    Loop* loop = byId(id, &seq);
    if (!loop) {
        if (!(id == nullptr && refuse_)) faults_.add("XPLMScheduleFlightLoop with an unknown flight loop");
        return;
    }
    const double value = static_cast<double>(interval);
    if (relativeToNow || !std::isfinite(value) || value == 0.0) {
        scheduleOther(*loop, value);
        return;
    }
    // From the last call: a due time already past comes at the next cycle.
    if (value > 0.0) {
        loop->kind = Loop::Kind::Seconds;
        loop->due = std::max(loop->lastCall + value, clock_ + 2 * kDueTolerance);
        return;
    }
    const double frames = framesOfNegativeInterval(value);
    if (fps_ > 0.0) {
        // The frames since the last call, from its time: frames come at
        // whole frame periods (counted from where frame mode began).
        const long long since = std::llround(std::max(0.0, clock_ - std::max(loop->lastCall, frameBase_)) * fps_);
        loop->kind = Loop::Kind::Frames;
        loop->dueFrame = frames >= 1e15 ? LLONG_MAX
                                        : std::max(framesSinceBase_ - since + static_cast<long long>(frames),
                                                   framesSinceBase_ + 1);
    } else {
        loop->kind = Loop::Kind::Seconds;
        loop->due = std::max(loop->lastCall + frames * nominalPeriod_, clock_ + 2 * kDueTolerance);
    }
}

void FlightLoops::destroyLoop(void* id) {
    std::uint64_t seq = 0;
    if (!byId(id, &seq)) {
        if (!(id == nullptr && refuse_)) faults_.add("XPLMDestroyFlightLoop with an unknown flight loop");
        return;
    }
    loops_.erase(seq);
    created_.erase(id);
    ++version_;
}

void FlightLoops::dropOwnedBy(int plugin) {
    for (auto it = loops_.begin(); it != loops_.end();) {
        if (it->second.owner != plugin) {
            ++it;
            continue;
        }
        if (it->second.id) created_.erase(it->second.id);
        it = loops_.erase(it);
        ++version_;
    }
}

void FlightLoops::unregisterLoop(FlightLoopFn callback, void* refcon) {
    std::uint64_t seq = 0;
    if (!find(callback, refcon, &seq)) {
        faults_.add("XPLMUnregisterFlightLoopCallback for a flight loop that is not registered");
        return;
    }
    loops_.erase(seq);
    ++version_;
}

std::vector<FlightLoopInfo> FlightLoops::list() const {
    std::vector<FlightLoopInfo> out;
    for (const auto& entry : loops_) {
        const Loop& loop = entry.second;
        FlightLoopInfo info;
        info.callback = loop.callback;
        info.refcon = loop.refcon;
        info.number = loop.number;
        info.active = loop.kind != Loop::Kind::Idle;
        info.countsFrames = loop.kind == Loop::Kind::Frames;
        info.nextDue = loop.kind == Loop::Kind::Seconds  ? loop.due
                       : loop.kind == Loop::Kind::Frames ? frameTime(loop.dueFrame)
                                                         : 0.0;
        info.calls = loop.calls;
        info.owner = loop.owner;
        info.phase = loop.phase;
        info.id = loop.id;
        out.push_back(info);
    }
    return out;
}

long FlightLoops::callCount(FlightLoopFn callback) const {
    auto it = callCounts_.find(callback);
    return it == callCounts_.end() ? 0 : it->second;
}

std::string FlightLoops::describeDue(const FlightLoopInfo& loop) const {
    return loop.active ? "due at " + formatSeconds(loop.nextDue) + " s" : std::string("idle");
}

}  // namespace orvane_host
