#include "Commands.h"

#include <algorithm>

#include "Handles.h"

namespace orvane_host {

namespace {

const char* phaseName(int phase) {
    return phase == kCommandBegin ? "begin" : phase == kCommandContinue ? "continue" : "end";
}

std::string describe(const std::string& name, const CommandHandlerInfo& h) {
    return name + " (" + (h.before ? "before" : "after") + ", refcon " + (h.refcon ? "set" : "null") + ")";
}

}  // namespace

void Commands::reset() {
    refuse_ = false;
    nextSeq_ = 1;
    commands_.clear();
    seqByRef_.clear();
    byName_.clear();
    missed_.clear();
    heldCount_ = 0;
}

void Commands::setHeld(Command& command, bool held) {
    if (command.held != held) heldCount_ += held ? 1 : -1;
    command.held = held;
}

Commands::Command* Commands::byRef(void* ref) {
    auto it = seqByRef_.find(ref);
    return it == seqByRef_.end() ? nullptr : &commands_.at(it->second);
}

const Commands::Command* Commands::byRef(void* ref) const {
    auto it = seqByRef_.find(ref);
    return it == seqByRef_.end() ? nullptr : &commands_.at(it->second);
}

Commands::Command& Commands::add(const std::string& name, const std::string& description) {
    const std::uint64_t seq = nextSeq_++;
    Command& command = commands_[seq];
    command.ref = newHandle();
    command.name = name;
    command.description = description;
    seqByRef_[command.ref] = seq;
    byName_[name] = command.ref;
    return command;
}

void* Commands::create(const char* name, const char* description) {
    if (refuse_) return nullptr;
    if (!name || !*name) {
        faults_.add("XPLMCreateCommand without a name");
        return nullptr;
    }
    if (void* taken = lookUp(name)) return taken;  // the name is taken: the same command
    Command& command = add(name, description ? description : "");
    command.creator = context_.current();
    return command.ref;
}

void* Commands::existing(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

void* Commands::lookUp(const std::string& name) {
    if (void* ref = existing(name)) return ref;
    const ListedCommand* listed = lists_ ? lists_->command(name) : nullptr;
    if (!listed) return nullptr;
    // The simulator's: no plug-in created it.
    Command& command = add(listed->name, listed->description);
    command.listed = true;
    return command.ref;
}

void* Commands::find(const char* name) {
    if (!name) return nullptr;
    void* ref = lookUp(name);
    if (!ref && std::find(missed_.begin(), missed_.end(), name) == missed_.end()) missed_.push_back(name);
    return ref;
}

bool Commands::known(const std::string& name) const {
    return existing(name) || (lists_ && lists_->command(name));
}

bool Commands::checkHandler(const char* operation, void* command, CommandFn handler, Command** out) {
    *out = byRef(command);
    if (!*out) {
        if (!(command == nullptr && refuse_)) faults_.add(std::string(operation) + " with an unknown command");
        return false;
    }
    if (!handler) {
        faults_.add(std::string(operation) + " for " + (*out)->name + " with a null handler");
        return false;
    }
    return true;
}

void Commands::registerHandler(void* command, CommandFn handler, int before, void* refcon) {
    Command* c = nullptr;
    if (!checkHandler("XPLMRegisterCommandHandler", command, handler, &c)) return;
    const CommandHandlerInfo h{handler, before != 0, refcon, context_.current()};
    for (const CommandHandlerInfo& other : c->handlers) {
        if (other.handler == h.handler && other.before == h.before && other.refcon == h.refcon) {
            faults_.add("XPLMRegisterCommandHandler: " + describe(c->name, h) + " is already registered");
            return;
        }
    }
    c->handlers.push_back(h);
}

void Commands::unregisterHandler(void* command, CommandFn handler, int before, void* refcon) {
    Command* c = nullptr;
    if (!checkHandler("XPLMUnregisterCommandHandler", command, handler, &c)) return;
    const CommandHandlerInfo h{handler, before != 0, refcon};
    auto it = std::find_if(c->handlers.begin(), c->handlers.end(), [&](const CommandHandlerInfo& other) {
        return other.handler == h.handler && other.before == h.before && other.refcon == h.refcon;
    });
    if (it == c->handlers.end()) {
        faults_.add("XPLMUnregisterCommandHandler: " + describe(c->name, h) +
                    " is not registered (the four values must be those given at registration)");
        return;
    }
    c->handlers.erase(it);
}

std::vector<CommandHandlerInfo> Commands::callOrder(const Command& command) const {
    std::vector<CommandHandlerInfo> order;
    for (const CommandHandlerInfo& h : command.handlers)
        if (h.before) order.push_back(h);
    for (const CommandHandlerInfo& h : command.handlers)
        if (!h.before) order.push_back(h);
    return order;
}

CommandRun Commands::run(void* ref, int phase, const char* operation) {
    CommandRun result;
    Command* command = byRef(ref);
    if (!command) {
        faults_.add(std::string(operation) + " with an unknown command");
        return result;
    }
    result.known = true;
    const std::string name = command->name;
    // A handler may register or unregister handlers: walk a copy, and skip
    // one that an earlier handler of this phase took away.
    for (const CommandHandlerInfo& h : callOrder(*command)) {
        Command* now = byRef(ref);
        const bool still = now && std::any_of(now->handlers.begin(), now->handlers.end(), [&](const CommandHandlerInfo& o) {
            return o.handler == h.handler && o.before == h.before && o.refcon == h.refcon;
        });
        // Nor is a handler of a plug-in that is not enabled called.
        if (!still || !context_.runs(h.owner)) continue;
        ++result.called;
        int goOn = 0;
        {
            Call call;
            call.kind = CallKind::CommandHandler;
            call.plugin = h.owner;
            call.number = phase;
            call.text = name.c_str();
            CallContext::Scope scope(context_, call);
            goOn = h.handler(ref, phase, h.refcon);
        }
        if (goOn == 0) {
            result.stopped = true;
            break;
        }
        if (goOn != 1)
            faults_.add("the " + std::string(phaseName(phase)) + " handler of " + name + " returned " +
                        std::to_string(goOn) + ", neither 1 (go on) nor 0 (stop)");
    }
    return result;
}

CommandRun Commands::begin(void* ref) {
    Command* command = byRef(ref);
    if (command && command->held) faults_.add("XPLMCommandBegin for " + command->name + ", which is already held");
    if (command) ++command->begun;
    CommandRun result = run(ref, kCommandBegin, "XPLMCommandBegin");
    if (Command* after = byRef(ref)) setHeld(*after, true);
    return result;
}

CommandRun Commands::end(void* ref) {
    Command* command = byRef(ref);
    if (command && !command->held) faults_.add("XPLMCommandEnd for " + command->name + ", which was not begun");
    if (command) setHeld(*command, false);
    return run(ref, kCommandEnd, "XPLMCommandEnd");
}

CommandRun Commands::once(void* ref) {
    CommandRun result = begin(ref);
    const CommandRun ended = end(ref);
    result.called += ended.called;
    result.stopped = result.stopped || ended.stopped;
    return result;
}

int Commands::continueHeld() {
    if (heldCount_ == 0) return 0;
    std::vector<void*> held;
    for (const auto& entry : commands_)
        if (entry.second.held) held.push_back(entry.second.ref);
    int called = 0;
    for (void* ref : held) called += run(ref, kCommandContinue, "continue").called;
    return called;
}

std::vector<CommandInfo> Commands::list() const {
    std::vector<CommandInfo> out;
    for (const auto& entry : commands_) {
        const Command& c = entry.second;
        out.push_back(CommandInfo{c.ref, c.name, c.description, c.creator, c.held, callOrder(c), c.listed, c.begun});
    }
    return out;
}

std::vector<std::string> Commands::handlersLeft() const {
    std::vector<std::string> out;
    for (const auto& entry : commands_)
        for (const CommandHandlerInfo& h : entry.second.handlers) out.push_back(describe(entry.second.name, h));
    return out;
}

std::vector<std::string> Commands::handlersLeft(int plugin) const {
    std::vector<std::string> out;
    for (const auto& entry : commands_)
        for (const CommandHandlerInfo& h : entry.second.handlers)
            if (h.owner == plugin) out.push_back(describe(entry.second.name, h));
    return out;
}

void Commands::dropHandlers() {
    for (auto& entry : commands_) {
        entry.second.handlers.clear();
        setHeld(entry.second, false);
    }
}

void Commands::dropHandlersOf(int plugin) {
    for (auto& entry : commands_) {
        std::vector<CommandHandlerInfo>& handlers = entry.second.handlers;
        const std::size_t before = handlers.size();
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [plugin](const CommandHandlerInfo& h) { return h.owner == plugin; }),
                       handlers.end());
        // A command held through handlers that are gone is let go.
        if (handlers.size() != before && handlers.empty()) setHeld(entry.second, false);
    }
}

}  // namespace orvane_host
