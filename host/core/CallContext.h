// Which plug-in's code is running: what XPLMGetMyID answers, and the owner
// every registration records. The simulator calls into a plug-in's code on
// its one thread (entry points, flight loops, hotkeys, command handlers,
// dataref accessors, menu handlers), and one plug-in's code may call into
// another's (a command handler firing another plug-in's command, a read of
// another plug-in's dataref): each call runs as the plug-in it belongs to,
// and the caller's plug-in is back when it returns.
//
// With one plug-in attached, all plug-in code is that plug-in's, and the
// host skips the switching on its hot paths (a flight loop's call, a
// dataref read); with several, it switches at each call.
//
// It also keeps which calls into plug-in code are under way, innermost
// last, so that a crash in a plug-in's code can be reported with the call
// it happened in. A flight loop's call is always the outermost (the clock
// runs only between calls) and is kept apart, in one store a call.
#ifndef ORVANE_HOST_CALLCONTEXT_H
#define ORVANE_HOST_CALLCONTEXT_H

#include <functional>
#include <vector>

#include "Types.h"

namespace orvane_host {

// Which of a plug-in's functions the host is calling.
enum class CallKind : unsigned char {
    EntryPoint,      // text: its name ("XPluginStart")
    Message,         // XPluginReceiveMessage; number: the message, from: the sender's id
    HotKey,          // text: its description
    CommandHandler,  // text: the command's name; number: the phase
    MenuHandler,     // text: the item's name
    Reader,          // a dataref's accessor; text: the dataref's name; number: the type bit
    Writer,
};

// One call into a plug-in's code. `text` stays valid while the call runs.
struct Call {
    CallKind kind = CallKind::EntryPoint;
    int plugin = kNoPlugin;
    int number = 0;
    int from = 0;
    const char* text = nullptr;
};

class CallContext : public Uncopyable {
public:
    // The plug-in whose code is running; between calls, the one plug-in
    // attached, or kNoPlugin when there are none or several.
    int current() const { return current_; }
    // More than one plug-in attached: calls into plug-in code switch to
    // the plug-in they belong to.
    bool several() const { return several_; }

    void attach(int id);
    void detach(int id);
    bool attached(int id) const;
    void setEnabled(int id, bool enabled);
    bool enabled(int id) const;
    // Whether the simulator calls into this plug-in's code: X-Plane calls
    // no callback of a plug-in that is not enabled (started and not yet
    // enabled, or disabled): no flight loop, hotkey, command handler or
    // menu handler, no message. The host's own side (kNoPlugin), and an id
    // of no plug-in attached, always run.
    bool runs(int id) const { return !attached(id) || enabled(id); }
    // Called whenever several() changes: what the hot paths hold ready may
    // then have to change.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // A call into plug-in code as `id`, for the scope's life; with `call`,
    // also kept as the innermost call under way.
    class Scope {
    public:
        Scope(CallContext& context, int id) : context_(context), previous_(context.current_), pushed_(false) {
            context.switchTo(id);
        }
        Scope(CallContext& context, const Call& call)
            : context_(context), previous_(context.current_), pushed_(true) {
            context.switchTo(call.plugin);
            context.push(call);
        }
        ~Scope() {
            context_.switchTo(previous_);
            if (pushed_) --context_.depth_;
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CallContext& context_;
        int previous_;
        bool pushed_;
    };

    // The calls under way, outermost first; depth() may pass kMostCalls,
    // and only the first kMostCalls are kept.
    static constexpr int kMostCalls = 16;
    int depth() const { return depth_; }
    const Call& call(int i) const { return calls_[i]; }
    // The flight loop the scheduler is calling (its number), or 0 when its
    // walk of a cycle is over; and the plug-in it belongs to: the one the
    // walk entered, or with one plug-in attached, that one.
    int flightLoop() const { return flightLoop_; }
    int flightLoopOwner() const { return several_ ? entered_ : resting_; }
    void enterFlightLoop(int number) { flightLoop_ = number; }
    void leaveFlightLoop() { flightLoop_ = 0; }

    // The flight-loop walk switches at each call without restoring (the
    // simulator's frame is the outermost call) and settles after the walk.
    void enter(int id) {
        entered_ = id;
        switchTo(id);
    }
    void settle() { switchTo(resting_); }

    // Called as the code that runs passes from one plug-in to another (or
    // to the host's own side), with the one whose code ran until then: what
    // that code left behind (its writes to standard output) is its own.
    // Null: none.
    using SwitchHook = void (*)(void* context, int from);
    void setSwitchHook(SwitchHook hook, void* context) {
        switchHook_ = hook;
        switchContext_ = context;
    }

    // Back to no plug-in attached.
    void reset();

private:
    void changed(bool wasSeveral);
    void switchTo(int id) {
        if (id != current_ && switchHook_) switchHook_(switchContext_, current_);
        current_ = id;
    }
    void push(const Call& call) {
        if (depth_ < kMostCalls) calls_[depth_] = call;
        ++depth_;
    }

    int current_ = kNoPlugin;
    SwitchHook switchHook_ = nullptr;
    void* switchContext_ = nullptr;
    int depth_ = 0;
    int flightLoop_ = 0;
    int entered_ = kNoPlugin;
    Call calls_[kMostCalls];
    int resting_ = kNoPlugin;
    bool several_ = false;  // kept ready for the frame's walk
    std::vector<int> attached_;
    std::vector<int> enabled_;
    std::function<void()> onChange_;
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_CALLCONTEXT_H
