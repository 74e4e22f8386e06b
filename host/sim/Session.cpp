#include "Session.h"

#include <algorithm>
#include <filesystem>

#include "Keys.h"
#include "Orvane_Identity.h"
#include "PluginFinder.h"

#if !defined(_WIN32)
#include "MacPlugin.h"
#endif

namespace orvane_sim {

Session::Session(const Options& options)
    : options_(options), folder_(options.simFolder, options.replaceIni, options.install) {
    host_.setSystemPath(folder_.systemPath());
    host_.setAircraftPath(aircraftFile());
    host_.loops.setFrameRate(options_.fps);
    plan();
}

Session::~Session() { unload(); }

bool Session::writeSetupFile(const std::string& bytes, std::string* error) { return folder_.writeSetupFile(bytes, error); }

bool Session::removeSetupFile(std::string* error) { return folder_.removeSetupFile(error); }

std::string Session::aircraftFile() const {
    if (options_.install.aircraft.empty() || folder_.systemPath().empty()) return std::string();
    const std::string& name = options_.install.aircraft;
    return (std::filesystem::path(folder_.systemPath()) / "Aircraft" / name / (name + ".acf")).make_preferred().string();
}

namespace {

// "companion" for build/tests/companion.xpl.
std::string stemOf(const std::string& path) {
    std::string name = fileNameOf(path);
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

void Session::plan() {
    std::vector<std::string> skipped;
    // X-Plane's own find, in a folder the user named: a temporary one holds
    // only what this run installs.
    if (folder_.ok() && !options_.simFolder.empty()) {
        std::string root = folder_.systemPath();
        root.pop_back();
        const PluginSearch search = findPlugins(root, options_.install.aircraft, folder_.platform());
        // The folder made for the setup file holds nothing of the author's.
        for (const std::string& folder : search.skipped)
            if (!folder_.madeThisRun(folder)) skipped.push_back(folder);
        for (const FoundPlugin& found : search.found) {
            auto plugin = std::make_unique<SessionPlugin>();
            plugin->source = plugin->path = found.path;
            plugin->folder = found.folder;
            plugin->aircraft = found.aircraft;
            plugin->description = folder_.describe(found.path);
            plugins_.push_back(std::move(plugin));
        }
    }
    std::vector<std::pair<std::string, Install>> given;
    if (!options_.pluginPath.empty()) given.emplace_back(options_.pluginPath, options_.install);
    for (const std::string& more : options_.morePlugins) {
        Install where = options_.install;
        where.folder = stemOf(more);
        given.emplace_back(more, where);
    }
    for (const auto& entry : given) {
        const std::string place = folder_.pluginPath(entry.second);
        SessionPlugin* at = nullptr;
        for (const auto& plugin : plugins_)
            if (plugin->path == place) at = plugin.get();
        // A --plugin file whose place holds a plug-in found there is that
        // plug-in: the file is installed there, or found to be the same.
        if (!at) {
            plugins_.push_back(std::make_unique<SessionPlugin>());
            at = plugins_.back().get();
            at->path = place;
            at->folder = entry.second.folder;
            at->aircraft = !entry.second.aircraft.empty();
            at->description = folder_.pluginDescription(entry.second);
        }
        if (at->given) {
            if (planError_.empty())
                planError_ = "two --plugin files, " + fileNameOf(at->source) + " and " + fileNameOf(entry.first) +
                             ", would both be " + at->description + ": give the second another file name";
            continue;
        }
        at->source = entry.first;
        at->given = true;
        at->where = entry.second;
        // Its folder, made for it, holds no plug-in yet.
        skipped.erase(std::remove(skipped.begin(), skipped.end(), folder_.pluginFolderPath(entry.second)), skipped.end());
    }
    for (const std::string& folder : skipped) skipped_.push_back(folder_.describe(folder));
    // A folder's name in both places (the same plug-in installed twice, or
    // two of one name) names neither alone.
    for (const auto& plugin : plugins_) {
        plugin->label = plugin->folder;
        for (const auto& other : plugins_)
            if (other != plugin && other->folder == plugin->folder)
                plugin->label = plugin->folder + (plugin->aircraft ? " (aircraft)" : " (global)");
    }
}

std::vector<SessionPlugin*> Session::named(const std::string& name) {
    std::vector<SessionPlugin*> out;
    for (const auto& plugin : plugins_)
        if (plugin->label == name) return {plugin.get()};
    for (const auto& plugin : plugins_) {
        const bool bySignature = plugin->plugin && plugin->plugin->state() != orvane_host::PluginState::Detached &&
                                 !plugin->plugin->signature().empty() && plugin->plugin->signature() == name;
        if (plugin->folder == name || bySignature) out.push_back(plugin.get());
    }
    return out;
}

SessionPlugin* Session::holderOfSignature(const SessionPlugin& plugin) {
    if (!plugin.plugin || plugin.plugin->signature().empty()) return nullptr;
    for (const auto& other : plugins_) {
        if (other.get() == &plugin || !other->plugin) continue;
        const orvane_host::PluginState state = other->plugin->state();
        if ((state == orvane_host::PluginState::Started || state == orvane_host::PluginState::Enabled) &&
            other->plugin->signature() == plugin.plugin->signature())
            return other.get();
    }
    return nullptr;
}

SessionPlugin* Session::byId(int id) {
    for (const auto& plugin : plugins_)
        if (plugin->plugin && plugin->plugin->id() == id) return plugin.get();
    return nullptr;
}

PluginRole Session::role(int id) {
    const SessionPlugin* p = byId(id);
    if (options_.strict || !p || p->given) return PluginRole::UnderTest;
    // Known by the signature its start gave, which it keeps after its stop.
    return p->plugin->signature() == ORVANE_PLUGIN_SIGNATURE ? PluginRole::UnderTest : PluginRole::Found;
}

namespace {

// The simulator folder with a folder of 500 characters added at its end.
std::string longer(const std::string& systemPath) {
    return systemPath + std::string(500, 'x') + static_cast<char>(std::filesystem::path::preferred_separator);
}

}  // namespace

void Session::useLongSystemPath(bool on) {
    longSystemPath_ = on;
    // Only a Mac plug-in's HFS form can fail, and the added x's change nothing there.
    std::string unused;
    applyPaths(&unused);
}

std::string Session::filePath(const SessionPlugin& plugin) const {
    const std::string& system = folder_.systemPath();
    if (!longSystemPath_ || plugin.path.compare(0, system.size(), system) != 0) return plugin.path;
    return longer(system) + plugin.path.substr(system.size());
}

std::string Session::pluginFilePath() const {
    return plugins_.empty() ? std::string() : filePath(*plugins_.front());
}

bool Session::applyPaths(std::string* error) {
    const std::string system = longSystemPath_ ? longer(folder_.systemPath()) : folder_.systemPath();
    host_.setSystemPath(system);
    for (const auto& plugin : plugins_) {
        if (!plugin->plugin || plugin->plugin->state() == orvane_host::PluginState::Detached) continue;
        const std::string file = filePath(*plugin);
#if !defined(_WIN32)
        // X-Plane on the Mac names its folder and the plug-in's file in HFS form.
        if (plugin->library.isMachO()) {
            std::string hfs;
            if (!hfsFolderPath(system, &hfs) || !hfsFilePath(file, &hfs)) {
                *error = "the Mac's HFS paths cannot name the simulator folder " + folder_.systemPath();
                return false;
            }
            plugin->plugin->setLegacyPaths(macLegacyPaths());
        }
#else
        (void)error;
#endif
        plugin->plugin->setFilePath(file);
    }
    return true;
}

bool Session::loaded() const {
    for (const auto& plugin : plugins_)
        if (plugin->library.isOpen()) return true;
    return false;
}

bool Session::load(std::string* error) {
    if (!folder_.ok()) {
        *error = folder_.error();
        return false;
    }
    if (!planError_.empty()) {
        *error = planError_;
        return false;
    }
    if (plugins_.empty()) {
        *error = "no plug-in to load: give one with --plugin, or --sim-folder a simulator folder with plug-ins installed";
        return false;
    }
    if (loaded() && [this] {
            for (const auto& plugin : plugins_)
                if (!plugin->library.isOpen()) return false;
            return true;
        }()) {
        *error = plugins_.size() == 1 ? "the plug-in is already loaded" : "every plug-in is already loaded";
        return false;
    }
    for (const auto& plugin : plugins_)
        if (!plugin->library.isOpen() && !load(*plugin, error)) return false;
    return true;
}

bool Session::load(SessionPlugin& plugin, std::string* error) {
    if (plugin.library.isOpen()) {
        *error = plugins_.size() == 1 ? "the plug-in is already loaded" : plugin.label + " is already loaded";
        return false;
    }
    if (!folder_.ok()) {
        *error = folder_.error();
        return false;
    }
    if (plugin.given && !folder_.installPlugin(plugin.source, plugin.where, error)) return false;
    opening_ = &plugin;
    const bool opened = plugin.library.open(plugin.path, error);
    opening_ = nullptr;
    if (!opened) return false;
    if (!plugin.plugin) plugin.plugin = &plugin == plugins_.front().get() ? &host_.plugin : &host_.loaded.add();
    plugin.plugin->attach(plugin.library.entryPoints(), filePath(plugin));
    plugin.plugin->setLabel(plugin.label);
    plugin.installedTwice.clear();
    if (!applyPaths(error)) {
        unload(plugin);
        return false;
    }
    return true;
}

void Session::unload() {
    for (auto it = plugins_.rbegin(); it != plugins_.rend(); ++it) unload(**it);
}

void Session::unload(SessionPlugin& plugin) {
    if (plugin.plugin && plugin.plugin->state() != orvane_host::PluginState::Detached) plugin.plugin->unload();
    closing_ = &plugin;
    plugin.library.close();
    closing_ = nullptr;
}

int Session::press(const std::string& combination, std::string* error) {
    unsigned char key = 0;
    int flags = 0;
    if (!parseKeyCombination(combination, &key, &flags, error)) return -1;
    return host_.hotkeys.press(key, flags | orvane_host::kKeyDownFlag) + host_.hotkeys.press(key, flags | orvane_host::kKeyUpFlag);
}

}  // namespace orvane_sim
