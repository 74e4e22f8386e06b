// The plug-ins' life as the simulator drives it: load, start, enable,
// disable, stop, unload, message.

#include <climits>
#include <cstdint>

#include "Doors.h"
#include "Format.h"
#include "Orvane_Identity.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Verbs.h"

namespace orvane_sim {

namespace {

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (u < 0x20 || u >= 0x7F) {
            out += "\\x" + orvane_host::formatHex(u).substr(2);
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Each verb goes to the plug-in its line names, or to every one
// (ScenarioRunner::targets): a label may have words ("Orvane (aircraft)").
bool parseTarget(P&, const Tokens& t, Command& c) {
    for (std::size_t i = 1; i < t.size(); ++i) c.name += (i > 1 ? " " : "") + t[i].text;
    return true;
}

bool runLoad(ScenarioRunner& r, const Command& c) {
    r.echo(c.source);
    std::string error;
    if (c.name.empty() && !r.session().several()) {
        if (!r.session().load(&error)) return r.fatal(error);
        r.pluginLoaded();
        return true;
    }
    std::vector<SessionPlugin*> plugins;
    if (!r.targets(c, ScenarioRunner::Order::Load, true, &plugins)) return false;
    if (plugins.empty()) return r.fatal(c.name.empty() ? "every plug-in is already loaded" : c.name + " is already loaded");
    for (SessionPlugin* p : plugins)
        if (!r.session().load(*p, &error)) return r.fatal(error);
    r.pluginLoaded();
    return true;
}

// A verb of a plug-in's life carried out on the plug-ins it names, in the
// order given: every one, or the one named after the verb.
template <typename Each>
bool eachTarget(ScenarioRunner& r, const Command& c, ScenarioRunner::Order order, Each each) {
    r.echo(c.source);
    std::vector<SessionPlugin*> plugins;
    if (!r.targets(c, order, false, &plugins)) return false;
    for (SessionPlugin* p : plugins) each(*p);
    return true;
}

bool runStart(ScenarioRunner& r, const Command& c) {
    return eachTarget(r, c, ScenarioRunner::Order::Load, [&](SessionPlugin& p) {
        orvane_host::Plugin& plugin = *p.plugin;
        const std::size_t faultsBefore = r.host().faults.lines().size();
        const int result = plugin.start();
        r.echoFrom(plugin.id(), "XPluginStart returned " + formatInteger(result) + ": name " + quote(plugin.name()) +
                                    ", signature " + quote(plugin.signature()));
        r.setupFileRead(plugin.signature() == ORVANE_PLUGIN_SIGNATURE);
        if (SessionPlugin* first = r.session().holderOfSignature(p)) r.installedTwice(p, *first, faultsBefore);
    });
}

bool runEnable(ScenarioRunner& r, const Command& c) {
    return eachTarget(r, c, ScenarioRunner::Order::Load, [&](SessionPlugin& p) {
        const int result = p.plugin->enable();
        r.echoFrom(p.plugin->id(), "XPluginEnable returned " + formatInteger(result));
    });
}

bool runDisable(ScenarioRunner& r, const Command& c) {
    return eachTarget(r, c, ScenarioRunner::Order::Reverse, [&](SessionPlugin& p) { p.plugin->disable(); });
}

bool runStop(ScenarioRunner& r, const Command& c) {
    return eachTarget(r, c, ScenarioRunner::Order::Reverse, [&](SessionPlugin& p) { r.stop(p); });
}

bool runUnload(ScenarioRunner& r, const Command& c) {
    // What the plug-ins did up to here is seen before their code goes.
    return eachTarget(r, c, ScenarioRunner::Order::Reverse, [&](SessionPlugin& p) {
        r.observe();
        r.session().unload(p);
    });
}

bool parseMessage(P& p, const Tokens& t, Command& c) {
    std::size_t i = 1;
    const std::string what = P::word(t, i++);
    if (what == "airport-loaded") {
        c.count = orvane_host::kMsgAirportLoaded;
    } else if (what == "plane-loaded") {
        c.count = orvane_host::kMsgPlaneLoaded;
        long long index = 0;
        if (i < t.size() && parseInteger(t[i].text, &index)) {
            c.value = index;
            ++i;
        }
    } else if (parseInteger(what, &c.count)) {
        if (c.count < INT_MIN || c.count > INT_MAX) return p.fail("a message number that fits in 32 bits", what);
        if (P::word(t, i) == "param") {
            if (!parseInteger(P::word(t, i + 1), &c.value))
                return p.fail("a whole number of at most 64 bits after 'param'", t, i + 1);
            i += 2;
        }
    } else {
        return p.fail("'plane-loaded', 'airport-loaded' or a message number after 'message'", what);
    }
    if (P::word(t, i) == "from") {
        if (!parseInteger(P::word(t, i + 1), &c.from) || c.from < INT_MIN || c.from > INT_MAX)
            return p.fail("a plug-in id after 'from'", t, i + 1);
        i += 2;
    }
    return p.noMore(t, i);
}

bool runMessage(ScenarioRunner& r, const Command& c) {
    std::string name;
    if (c.count == orvane_host::kMsgPlaneLoaded)
        name = c.value == 0 ? "plane loaded" : "plane " + formatInteger(c.value) + " loaded";
    if (c.count == orvane_host::kMsgAirportLoaded) name = "airport loaded";
    if (!name.empty()) r.recorder().event(r.nowMicros(), EventKind::Message, name);
    const std::string head = "message " + formatInteger(c.count) +
                             (c.count == orvane_host::kMsgPlaneLoaded     ? " (plane loaded)"
                              : c.count == orvane_host::kMsgAirportLoaded ? " (airport loaded)"
                                                                          : "") +
                             " param " + formatInteger(c.value) + " from " + formatInteger(c.from);
    void* const param = reinterpret_cast<void*>(static_cast<std::intptr_t>(c.value));
    if (!r.session().several()) {
        const bool delivered = r.host().plugin.sendMessage(static_cast<int>(c.from), static_cast<int>(c.count), param);
        r.echo(head + (delivered ? ": delivered" : ": not delivered"));
        return true;
    }
    // X-Plane's messages go to every enabled plug-in, in load order.
    std::string to;
    for (const auto& p : r.session().plugins()) {
        if (!p->plugin || p->plugin->state() != orvane_host::PluginState::Enabled) continue;
        p->plugin->sendMessage(static_cast<int>(c.from), static_cast<int>(c.count), param);
        to += (to.empty() ? "" : ", ") + p->label;
    }
    r.echo(head + ": delivered to " + (to.empty() ? "none" : to));
    return true;
}

using K = Verb::Kind;

}  // namespace

const Verb kLoadVerb = {"load", "[PLUGIN]", "load the plug-in library again after an unload", K::Plain, parseTarget,
    runLoad};
const Verb kStartVerb = {"start", "[PLUGIN]",
    "XPluginStart; it can follow a stop. This verb and the next five go to every plug-in in load order (disable, stop "
    "and unload in reverse), or to the PLUGIN named as the transcript names it (Orvane (aircraft)), by its folder "
    "or by its signature",
    K::Plain, parseTarget, runStart};
const Verb kEnableVerb = {"enable", "[PLUGIN]", "XPluginEnable", K::Plain, parseTarget, runEnable};
const Verb kDisableVerb = {"disable", "[PLUGIN]",
    "XPluginDisable: X-Plane calls none of the plug-in's callbacks, and its datarefs read 0 for the others", K::Plain,
    parseTarget, runDisable};
const Verb kStopVerb = {"stop", "[PLUGIN]",
    "XPluginStop; a flight loop, hotkey, command handler or menu the plug-in left after it is its fault (a warning "
    "for a plug-in found in the simulator folder, which X-Plane cleans up after)",
    K::Plain, parseTarget, runStop};
const Verb kUnloadVerb = {"unload", "[PLUGIN]", "unload the library: its datarefs are orphaned and read 0", K::Plain,
    parseTarget, runUnload};
const Verb kMessageVerb = {"message", "plane-loaded [INDEX] | airport-loaded | N [param P] [from ID]",
    "the aircraft-loaded message (102) for the user's aircraft or INDEX, the airport-loaded message (103) that "
    "starts every flight, or any message number; from X-Plane (ID 0) unless told; to every enabled plug-in",
    K::Plain, parseMessage, runMessage};

}  // namespace orvane_sim
