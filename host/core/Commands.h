// X-Plane commands: created by name and kept for the simulator's life (a
// plug-in that unloads leaves its commands behind), run by the simulator's
// keyboard and joystick bindings, cockpit switches, other plug-ins and
// scenarios. A phase calls the handlers registered "before" in registration
// order, then those registered "after"; a handler that returns 0 stops the
// rest of that phase. Each handler runs as the plug-in that registered it,
// and may run another plug-in's command while it runs.
//
// The commands of X-Plane's list (XPlaneLists.h) are the simulator's: each
// is made when first looked up or created, and counts how often it was
// begun; what it does in X-Plane is not modelled.
#ifndef ORVANE_HOST_COMMANDS_H
#define ORVANE_HOST_COMMANDS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CallContext.h"
#include "Faults.h"
#include "Types.h"
#include "XPlaneLists.h"

namespace orvane_host {

struct CommandHandlerInfo {
    CommandFn handler = nullptr;
    bool before = true;
    void* refcon = nullptr;
    int owner = kNoPlugin;  // the plug-in that registered it
};

struct CommandInfo {
    void* ref = nullptr;
    std::string name;
    std::string description;
    int creator = kNoPlugin;  // the plug-in that created it (commands outlive it)
    bool held = false;  // begun and not yet ended
    std::vector<CommandHandlerInfo> handlers;  // in the order the phase calls them
    bool listed = false;  // one of X-Plane's list
    long begun = 0;       // times begun (once counts one)
};

// One phase of one command, as it went.
struct CommandRun {
    bool known = false;  // the ref was a command
    int called = 0;      // handlers called
    bool stopped = false;  // one returned 0
};

// Refusing, XPLMCreateCommand gives NULL.
class Commands : public HostPart {
public:
    using HostPart::HostPart;

    void reset();
    // X-Plane's lists, whose commands exist once looked up; null: none.
    void useLists(const XPlaneLists* lists) { lists_ = lists; }

    // The operations a plug-in calls. A name neither made nor listed is
    // kept among those looked for and missing (missed()).
    void* create(const char* name, const char* description);
    void* find(const char* name);
    // The same for the host's own look-ups, which miss nothing.
    void* lookUp(const std::string& name);
    void registerHandler(void* command, CommandFn handler, int before, void* refcon);
    void unregisterHandler(void* command, CommandFn handler, int before, void* refcon);
    CommandRun begin(void* command);
    CommandRun end(void* command);
    // Begin and end at once.
    CommandRun once(void* command);
    // The simulator repeats the continue phase of every held command once a
    // frame; returns how many handlers it called.
    int continueHeld();

    // In creation order.
    std::vector<CommandInfo> list() const;
    // Every handler still registered, as "NAME (before|after, refcon set|null)".
    std::vector<std::string> handlersLeft() const;
    // Those of one plug-in.
    std::vector<std::string> handlersLeft(int plugin) const;
    // The plug-in's code is gone: forget its handlers, keep the commands.
    void dropHandlers();
    void dropHandlersOf(int plugin);
    // The names plug-ins looked up that were neither made nor listed then,
    // in the order first looked up; and whether one is known now.
    const std::vector<std::string>& missed() const { return missed_; }
    bool known(const std::string& name) const;

private:
    struct Command {
        void* ref = nullptr;
        std::string name, description;
        int creator = kNoPlugin;
        bool held = false;
        std::vector<CommandHandlerInfo> handlers;  // registration order
        bool listed = false;
        long begun = 0;
    };

    Command& add(const std::string& name, const std::string& description);
    void* existing(const std::string& name) const;
    Command* byRef(void* ref);
    const Command* byRef(void* ref) const;
    std::vector<CommandHandlerInfo> callOrder(const Command& command) const;
    CommandRun run(void* command, int phase, const char* operation);
    bool checkHandler(const char* operation, void* command, CommandFn handler, Command** out);

    std::uint64_t nextSeq_ = 1;
    std::map<std::uint64_t, Command> commands_;  // by creation order
    std::map<void*, std::uint64_t> seqByRef_;
    std::map<std::string, void*> byName_;
    const XPlaneLists* lists_ = nullptr;
    std::vector<std::string> missed_;
    // Commands held now: the simulator repeats them at every frame, and
    // most frames have none.
    int heldCount_ = 0;
    void setHeld(Command& command, bool held);
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_COMMANDS_H
