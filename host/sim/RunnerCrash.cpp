// The scenario runner when a plug-in crashes: the transcript up to the
// crash, then one line naming the plug-in (by its folder and signature),
// the call it was in, the call that led to that, the scenario line that
// was running and the signal:
//
//   [1.000] crash: companion (kestrine.tests.companion) in its handler of the command
//   kestrine/companion/x at its begin phase, called from Orvane's flight loop #3,
//   at line 12 (run 2s): SIGSEGV (on Windows EXCEPTION_ACCESS_VIOLATION), a
//   segmentation fault: ...; orvane-sim stops, exit status 3
//
// Built without allocating: the heap may be what the plug-in broke.
#include <algorithm>

#include "ExitStatus.h"
#include "ScenarioRunner.h"

namespace orvane_sim {

using orvane_host::Call;
using orvane_host::CallContext;
using orvane_host::CallKind;

void ScenarioRunner::onCrash(void* runner, const CrashSignal& signal) {
    static_cast<ScenarioRunner*>(runner)->crashed(signal);
}

void ScenarioRunner::addPlugin(CrashText& text, int plugin) {
    const SessionPlugin* p = session_.byId(plugin);
    if (!p) {
        text.add("plug-in ").addInteger(plugin);
        return;
    }
    text.add(p->label);
    if (p->plugin && !p->plugin->signature().empty()) text.add(" (").add(p->plugin->signature()).add(")");
}

namespace {

const char* phaseName(int phase) {
    return phase == orvane_host::kCommandBegin ? "begin" : phase == orvane_host::kCommandContinue ? "continue" : "end";
}

const char* typeName(int type) {
    switch (type) {
    case orvane_host::kTypeInt: return "int";
    case orvane_host::kTypeFloat: return "float";
    case orvane_host::kTypeDouble: return "double";
    case orvane_host::kTypeFloatArray: return "float array";
    case orvane_host::kTypeIntArray: return "int array";
    default: return "data";
    }
}

const char* messageName(int message) {
    switch (message) {
    case 101: return " (the plane-crashed message)";
    case orvane_host::kMsgPlaneLoaded: return " (the aircraft-loaded message)";
    case orvane_host::kMsgAirportLoaded: return " (the airport-loaded message)";
    case 104: return " (the scenery-loaded message)";
    case 106: return " (the plane-unloaded message)";
    default: return "";
    }
}

}  // namespace

// "XPluginReceiveMessage with message 103 (...) from X-Plane", "hotkey
// callback ...", after "its " or "companion's ".
void ScenarioRunner::addCall(CrashText& text, const Call& call, bool innermost) {
    switch (call.kind) {
    case CallKind::EntryPoint:
        text.add(call.text);
        if (shuttingDown_ && innermost) text.add(", as orvane-sim shut the plug-ins down after the scenario's last line");
        break;
    case CallKind::Message:
        text.add("XPluginReceiveMessage with message ").addInteger(call.number).add(messageName(call.number)).add(" from ");
        if (call.from == orvane_host::kSimulatorId) text.add("X-Plane");
        else addPlugin(text, call.from);
        break;
    case CallKind::HotKey:
        text.add("hotkey callback \"").add(call.text).add("\"");
        break;
    case CallKind::CommandHandler:
        text.add("handler of the command ").add(call.text).add(" at its ").add(phaseName(call.number)).add(" phase");
        break;
    case CallKind::MenuHandler:
        text.add("menu handler, for the item \"").add(call.text).add("\"");
        break;
    case CallKind::Reader:
    case CallKind::Writer:
        text.add(typeName(call.number)).add(call.kind == CallKind::Reader ? " reader" : " writer");
        text.add(" of the dataref ").add(call.text);
        break;
    }
}

namespace {

// The entry points and messages are the plug-in's own by their names.
bool namedByItself(const Call& call) { return call.kind == CallKind::EntryPoint || call.kind == CallKind::Message; }

}  // namespace

// ", called from its flight loop #3", ", called from companion's XPluginEnable".
void ScenarioRunner::addCaller(CrashText& text, int inner, int plugin, const Call* call) {
    text.add(", called from ");
    if (plugin == inner) {
        text.add("its ");
    } else {
        const SessionPlugin* p = session_.byId(plugin);
        if (p) text.add(p->label).add("'s ");
        else text.add("plug-in ").addInteger(plugin).add("'s ");
    }
    if (call) addCall(text, *call, false);
    else text.add("flight loop #").addInteger(host().context.flightLoop());
}

void ScenarioRunner::crashed(const CrashSignal& signal) {
    // What was said so far goes out first, the repeats held included, then
    // what the plug-ins wrote and was not said yet.
    transcript_.endRepeatsAtCrash();
    if (output_) output_->takeAtCrash(&ScenarioRunner::outputAtCrash, this);
    CrashText line;
    line.add("[").addSeconds(host().loops.now()).add("] crash: ");
    const CallContext& context = host().context;
    const int depth = std::min(context.depth(), CallContext::kMostCalls);
    bool opening = false;
    const SessionPlugin* library = session_.inLibraryCall(&opening);
    if (signal.otherThread) {
        line.add("in a thread that is not the one X-Plane calls plug-ins on: one a plug-in started itself "
                 "(orvane-sim cannot tell whose)");
    } else if (depth > 0) {
        const Call& call = context.call(depth - 1);
        addPlugin(line, call.plugin);
        line.add(namedByItself(call) ? " in " : " in its ");
        addCall(line, call, true);
        if (depth > 1) addCaller(line, call.plugin, context.call(depth - 2).plugin, &context.call(depth - 2));
        else if (context.flightLoop() != 0) addCaller(line, call.plugin, context.flightLoopOwner(), nullptr);
    } else if (context.flightLoop() != 0) {
        addPlugin(line, context.flightLoopOwner());
        line.add(" in its flight loop #").addInteger(context.flightLoop()).add(", called by X-Plane's scheduler");
    } else if (library) {
        line.add(library->label).add(opening ? " as its library was loaded (its static initializers)"
                                             : " as its library was unloaded (its static destructors)");
    } else {
        line.add("in orvane-sim's own code, in no call of a plug-in's");
    }
    if (line_ && !signal.otherThread) line.add(", at line ").addInteger(line_->line).add(" (").add(line_->source).add(")");
    line.add(": ").addSignal(signal).add("; orvane-sim stops, exit status ").addInteger(kExitCrashed);
    line.writeLine(transcript_.out());
    std::fflush(transcript_.out());
    // The same on standard error, for a run whose transcript goes to a file.
    static const char kHead[] = "orvane-sim: ";
    std::fwrite(kHead, 1, sizeof kHead - 1, messages_);
    line.writeLine(messages_);
    std::fflush(messages_);
}

}  // namespace orvane_sim
