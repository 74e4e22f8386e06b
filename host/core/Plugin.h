// One loaded plug-in: its five entry points, the order the simulator calls
// them in, its id and identity, the paths it is given, the features it
// enabled, and what it left behind at stop. Each entry point runs as this
// plug-in; what it registers is its own.
#ifndef ORVANE_HOST_PLUGIN_H
#define ORVANE_HOST_PLUGIN_H

#include <functional>
#include <string>
#include <vector>

#include "CallContext.h"
#include "Commands.h"
#include "DataRefs.h"
#include "Faults.h"
#include "FlightLoops.h"
#include "HotKeys.h"
#include "Menus.h"

namespace orvane_host {

// The five entry points of a plug-in: the linked functions in unit tests,
// the loader's results in a runner. A missing one is a fault.
struct PluginEntryPoints {
    int (*start)(char* outName, char* outSig, char* outDesc) = nullptr;
    void (*stop)() = nullptr;
    int (*enable)() = nullptr;
    void (*disable)() = nullptr;
    void (*receiveMessage)(int from, int message, void* param) = nullptr;
};

enum class PluginState { Detached, Loaded, Started, Enabled };

// The concerns a plug-in's registrations live in.
struct PluginWorld {
    Faults& faults;
    CallContext& context;
    FlightLoops& loops;
    DataRefs& datarefs;
    HotKeys& hotkeys;
    Commands& commands;
    Menus& menus;
};

// How X-Plane writes paths for a plug-in that has not asked for native
// paths: on the Mac in HFS form, elsewhere as the system writes them.
// Unset: as the host writes them.
struct LegacyPaths {
    // A host path (a folder when `folder`) in the legacy form; false when it
    // cannot be written so.
    std::function<bool(const std::string& hostPath, bool folder, std::string* legacy)> toLegacy;
    // A path the plug-in hands over in the legacy form, as the host's; false
    // when it names nothing the host can reach.
    std::function<bool(const std::string& legacy, std::string* hostPath)> fromLegacy;
    char separator = 0;  // 0: the host's own
};

class Plugin : public Uncopyable {
public:
    Plugin(const PluginWorld& world, int id) : world_(world), id_(id) {}

    void reset();
    int id() const { return id_; }
    // How a transcript names it beside others: its folder's name.
    const std::string& label() const { return label_; }
    void setLabel(const std::string& label) { label_ = label; }

    // `filePath`: the loaded .xpl as the host writes paths (absolute);
    // empty when the host has none.
    void attach(const PluginEntryPoints& entryPoints, const std::string& filePath = std::string());
    const std::string& filePath() const { return filePath_; }
    // The path XPLMGetPluginInfo gives from now on, say a longer one.
    void setFilePath(const std::string& path) { filePath_ = path; }
    void setLegacyPaths(const LegacyPaths& legacy) { legacy_ = legacy; }
    PluginState state() const { return state_; }
    // XPluginStart with three zeroed 256-byte buffers; returns its result.
    // 0 leaves the plug-in loaded but not started.
    int start();
    // Disables first if enabled, then XPluginStop; records the hygiene lines.
    void stop();
    int enable();
    void disable();
    // Delivers to XPluginReceiveMessage if the plug-in is enabled; false otherwise.
    bool sendMessage(int from, int message, void* param);
    // Disables and stops if needed, drops the plug-in's flight loops,
    // hotkeys, command handlers and menus (their code is gone; its commands
    // stay), orphans its datarefs and detaches.
    void unload();

    const std::string& name() const { return name_; }
    const std::string& signature() const { return signature_; }
    const std::string& description() const { return description_; }

    // XPLMEnableFeature; false for a feature X-Plane does not have.
    bool enableFeature(const std::string& feature, bool enable);
    bool nativePaths() const { return nativePaths_; }
    // A host path as this plug-in is given it: native ('/' between names,
    // on every system) once it asked for native paths, otherwise legacy.
    std::string givenPath(const std::string& hostPath, bool folder) const;
    // A path the plug-in hands over, as the host's; false when it names
    // nothing the host can reach.
    bool takenPath(const std::string& path, std::string* hostPath) const;
    // XPLMGetDirectorySeparator's answer for this plug-in: "/", "\\" or ":".
    const char* separator() const;

    // Flight loops, hotkeys, command handlers and menus the plug-in left at
    // the last stop(), one readable line each; empty if none or if stop()
    // never ran.
    const std::vector<std::string>& hygieneFaults() const { return hygiene_; }

private:
    // Whether the plug-in is in the state `wanted`; a fault saying
    // `otherwise` if not.
    bool in(PluginState wanted, const std::string& otherwise);
    // Whether the plug-in has an entry point; a fault naming it if not.
    bool has(bool entryPoint, const char* name);
    // Both: whether an entry point is to be called now.
    bool callable(PluginState wanted, const std::string& otherwise, bool entryPoint, const char* name);
    // The call of one of its entry points, as a crash report names it.
    Call entryPointCall(const char* name) const;
    // No plug-in, no identity, no features; the hygiene lines of the last
    // stop stay.
    void detach();

    PluginWorld world_;
    int id_;
    std::string label_;
    PluginEntryPoints entry_;
    std::string filePath_;
    LegacyPaths legacy_;
    PluginState state_ = PluginState::Detached;
    std::string name_, signature_, description_;
    bool nativePaths_ = false;
    std::vector<std::string> features_;
    std::vector<std::string> hygiene_;
};

// The features of X-Plane's XPLMEnableFeature this host knows.
extern const char* const kFeatures[];
extern const int kFeatureCount;
constexpr const char* kNativePathsFeature = "XPLM_USE_NATIVE_PATHS";

}  // namespace orvane_host

#endif  // ORVANE_HOST_PLUGIN_H
