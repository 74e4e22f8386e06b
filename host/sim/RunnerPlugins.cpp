// The scenario runner with several plug-ins: how its lines name the plug-in
// they come from, which plug-ins a verb of their life goes to, and the
// lines that list the plug-ins and their menus.
#include <algorithm>

#include "Format.h"
#include "PluginFinder.h"
#include "ScenarioRunner.h"

namespace orvane_sim {

using orvane_host::formatInteger;
using orvane_host::PluginState;

std::string ScenarioRunner::labelOf(int plugin) {
    if (!session_.several()) return std::string();
    const SessionPlugin* p = session_.byId(plugin);
    return p ? p->label : std::string();
}

void ScenarioRunner::sayFrom(int plugin, const std::string& text) {
    const std::string label = labelOf(plugin);
    say(label.empty() ? text : label + ": " + text);
}

void ScenarioRunner::sayFromPlugin(int plugin, const std::string& text) {
    if (output_) takeOutput(outputPlugin());
    const std::string label = labelOf(plugin);
    transcript_.pluginLine(host().loops.now(), label.empty() ? text : label + ": " + text);
}

void ScenarioRunner::echoFrom(int plugin, const std::string& text) {
    if (echoing()) sayFrom(plugin, text);
}

bool ScenarioRunner::targets(const Command& c, Order order, bool forLoad, std::vector<SessionPlugin*>* out) {
    const auto& plugins = session_.plugins();
    if (!c.name.empty()) {
        const std::vector<SessionPlugin*> all = session_.named(c.name);
        if (all.size() != 1) {
            std::string names;
            for (const SessionPlugin* p : all) names += (names.empty() ? "" : " or ") + p->label;
            if (!all.empty())
                return fatal("line " + formatInteger(c.line) + ": " + c.name + " names " + names + ": name one of them");
            for (const auto& p : plugins) names += (names.empty() ? "" : ", ") + p->label;
            return fatal("line " + formatInteger(c.line) + ": no plug-in " + c.name + " (by folder or signature: " +
                         names + ")");
        }
        SessionPlugin* named = all.front();
        if (!forLoad && !named->plugin) return fatal(c.name + " has not been loaded");
        if (!forLoad || named->plugin) out->push_back(named);
        if (forLoad && named->library.isOpen()) out->clear();
        return true;
    }
    for (const auto& p : plugins) {
        const bool isLoaded = p->library.isOpen();
        // One plug-in: the verb goes to it whatever its state, and the host
        // says what is out of order.
        if (plugins.size() == 1 ? p->plugin != nullptr : forLoad ? !isLoaded : isLoaded) out->push_back(p.get());
    }
    if (order == Order::Reverse) std::reverse(out->begin(), out->end());
    return true;
}

namespace {

const char* stateName(PluginState state) {
    switch (state) {
    case PluginState::Detached: return "not loaded";
    case PluginState::Loaded: return "loaded";
    case PluginState::Started: return "started";
    case PluginState::Enabled: return "enabled";
    }
    return "";
}

}  // namespace

std::vector<std::string> ScenarioRunner::pluginLines() {
    std::vector<std::string> out;
    for (const auto& p : session_.plugins()) {
        std::string line = p->label + ": " + p->description + ", ";
        if (!p->plugin || p->plugin->state() == PluginState::Detached) {
            line += "not loaded";
            if (!p->installedTwice.empty()) line += " (installed twice: X-Plane runs " + p->installedTwice + ")";
        } else {
            line += "id " + formatInteger(p->plugin->id()) + ", " + stateName(p->plugin->state());
            if (!p->plugin->signature().empty()) line += ", signature " + p->plugin->signature();
            if (p->plugin->nativePaths()) line += ", native paths";
        }
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> ScenarioRunner::menuLines() {
    std::vector<std::string> out;
    for (const orvane_host::MenuItemView& item : host().menus.items()) {
        const std::string label = labelOf(item.owner);
        out.push_back((label.empty() ? "" : label + ": ") + item.path + (item.submenu ? " >" : ""));
    }
    return out;
}

void ScenarioRunner::sayPlugins() {
    if (session_.several()) {
        for (const auto& p : session_.plugins()) say("plug-in " + p->label + ": " + p->description);
        if (!session_.options().install.aircraft.empty())
            say("aircraft " + session_.folder().describe(session_.aircraftFile()));
    }
    for (const std::string& folder : session_.skipped()) {
        const std::size_t slash = folder.rfind('/');
        say("skipped " + folder + ": no plug-in for this platform (" +
            layoutsLookedFor(slash == std::string::npos ? folder : folder.substr(slash + 1)) + ")");
    }
}

void ScenarioRunner::stop(SessionPlugin& p) {
    p.plugin->stop();
    observe();
    // What it left registered X-Plane takes away as it unloads the plug-in.
    for (const std::string& line : p.plugin->hygieneFaults())
        host().faults.add(line, p.plugin->id(), orvane_host::Misuse::Tolerated);
    observe();
}

void ScenarioRunner::installedTwice(SessionPlugin& second, SessionPlugin& first, std::size_t faultsBefore) {
    const orvane_host::Faults& faults = host().faults;
    long met = 0;
    for (std::size_t i = faultsBefore; i < faults.lines().size(); ++i) {
        if (faults.plugin(i) != second.plugin->id()) continue;
        foldedFaults_.push_back(i);
        ++met;
    }
    // X-Plane runs on with the first: a misuse it tolerates, a fault of a
    // plug-in under test (which then does not run).
    host().faults.add("installed twice, in " + first.description + " and in " + second.description +
                          ": X-Plane runs the one it loaded first, " + first.label +
                          ", and stops and unloads this one" +
                          (met == 0 ? std::string()
                                    : " (its start met what the other holds: " + formatInteger(met) + " refused)") +
                          "; keep one of the two",
                      second.plugin->id(), orvane_host::Misuse::Tolerated);
    observe();
    stop(second);
    session_.unload(second);
    second.installedTwice = first.label;
}

}  // namespace orvane_sim
