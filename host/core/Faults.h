// Misuse of the host seen so far (unknown handles, messages to unknown
// plug-ins, entry points called out of order...), one readable line each,
// with the plug-in whose code was running when it happened (kNoPlugin for
// the host's own side) and what X-Plane makes of it. Every concern of the
// host reports into the one list its Host owns.
#ifndef ORVANE_HOST_FAULTS_H
#define ORVANE_HOST_FAULTS_H

#include <string>
#include <vector>

#include "CallContext.h"
#include "Types.h"

namespace orvane_host {

// What a misuse does in X-Plane. Most would break it: a handle that is no
// handle can crash the simulator, a call out of order leaves state it
// cannot keep. Some X-Plane tolerates, as its SDK documents: it takes away
// what a plug-in left registered when it unloads the plug-in, and a write
// to a read-only dataref, or a read or write of a type the dataref lacks,
// does nothing. Whether a tolerated misuse counts against a run is the
// runner's to say (a plug-in under test is held to more than X-Plane holds
// it to).
enum class Misuse { Breaks, Tolerated };

class Faults : public Uncopyable {
public:
    explicit Faults(const CallContext& context) : context_(context) {}

    // The plug-in running now made it.
    void add(const std::string& line) { add(line, context_.current()); }
    void add(const std::string& line, int plugin, Misuse misuse = Misuse::Breaks) {
        lines_.push_back(line);
        plugins_.push_back(plugin);
        misuses_.push_back(misuse);
    }
    // A misuse X-Plane tolerates, by the plug-in running now.
    void tolerated(const std::string& line) { add(line, context_.current(), Misuse::Tolerated); }
    // Out of line and cold, so that the operations that may fault but seldom
    // do (XPLMGetDatai) carry no string building of their own.
    __attribute__((noinline, cold)) void add(const char* line);
    const std::vector<std::string>& lines() const { return lines_; }
    // Whose each line is, and what X-Plane makes of it, by index.
    int plugin(std::size_t index) const { return plugins_[index]; }
    Misuse misuse(std::size_t index) const { return misuses_[index]; }
    void clear() {
        lines_.clear();
        plugins_.clear();
        misuses_.clear();
    }

private:
    const CallContext& context_;
    std::vector<std::string> lines_;
    std::vector<int> plugins_;
    std::vector<Misuse> misuses_;
};

// A part of the host (Host.h): one of a kind in its Host, reporting misuse
// into the host's faults, and owning what it registers to the plug-in whose
// code runs (its context). A host short of everything
// (Host::setRefuseRegistrations) makes its parts refuse: their look-ups and
// registrations give NULL, and those NULL handles may come back to them
// without a fault.
class HostPart : public Uncopyable {
public:
    HostPart(Faults& faults, CallContext& context) : faults_(faults), context_(context) {}
    void setRefusing(bool refuse) { refuse_ = refuse; }

protected:
    ~HostPart() = default;

    Faults& faults_;
    CallContext& context_;
    bool refuse_ = false;
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_FAULTS_H
