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
#ifndef ORVANE_HOST_CALLCONTEXT_H
#define ORVANE_HOST_CALLCONTEXT_H

#include <functional>
#include <vector>

#include "Types.h"

namespace orvane_host {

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

    // A call into plug-in code as `id`, for the scope's life.
    class Scope {
    public:
        Scope(CallContext& context, int id) : context_(context), previous_(context.current_) {
            context.current_ = id;
        }
        ~Scope() { context_.current_ = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        CallContext& context_;
        int previous_;
    };

    // The flight-loop walk switches at each call without restoring (the
    // simulator's frame is the outermost call) and settles after the walk.
    void enter(int id) { current_ = id; }
    void settle() { current_ = resting_; }

    // Back to no plug-in attached.
    void reset();

private:
    void changed(bool wasSeveral);

    int current_ = kNoPlugin;
    int resting_ = kNoPlugin;
    bool several_ = false;  // kept ready for the frame's walk
    std::vector<int> attached_;
    std::vector<int> enabled_;
    std::function<void()> onChange_;
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_CALLCONTEXT_H
