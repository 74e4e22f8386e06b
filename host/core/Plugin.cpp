#include "Plugin.h"

#include <algorithm>

#include "Format.h"

namespace orvane_host {

// The feature keys X-Plane documents. Native paths change what this host
// gives the plug-in; the others change nothing a headless host shows.
const char* const kFeatures[] = {
    kNativePathsFeature,
    "XPLM_USE_NATIVE_WIDGET_WINDOWS",
    "XPLM_WANTS_REFLECTIONS",
    "XPLM_WANTS_DATAREF_NOTIFICATIONS",
};
const int kFeatureCount = sizeof kFeatures / sizeof kFeatures[0];

void Plugin::reset() {
    if (state_ != PluginState::Detached) world_.context.detach(id_);
    detach();
    label_.clear();
    legacy_ = LegacyPaths{};
    hygiene_.clear();
}

void Plugin::detach() {
    entry_ = PluginEntryPoints{};
    state_ = PluginState::Detached;
    name_.clear();
    signature_.clear();
    description_.clear();
    filePath_.clear();
    nativePaths_ = false;
    features_.clear();
}

void Plugin::attach(const PluginEntryPoints& entryPoints, const std::string& filePath) {
    if (state_ != PluginState::Detached) {
        world_.faults.add("attach while a plug-in is attached; unload it first");
        return;
    }
    entry_ = entryPoints;
    filePath_ = filePath;
    state_ = PluginState::Loaded;
    world_.context.attach(id_);
}

bool Plugin::in(PluginState wanted, const std::string& otherwise) {
    if (state_ == wanted) return true;
    world_.faults.add(otherwise);
    return false;
}

bool Plugin::has(bool entryPoint, const char* name) {
    if (!entryPoint) world_.faults.add(std::string("the plug-in has no ") + name);
    return entryPoint;
}

bool Plugin::callable(PluginState wanted, const std::string& otherwise, bool entryPoint, const char* name) {
    return in(wanted, otherwise) && has(entryPoint, name);
}

Call Plugin::entryPointCall(const char* name) const {
    Call call;
    call.kind = CallKind::EntryPoint;
    call.plugin = id_;
    call.text = name;
    return call;
}

int Plugin::start() {
    CallContext::Scope scope(world_.context, entryPointCall("XPluginStart"));
    const char* otherwise =
        state_ == PluginState::Detached ? "start with no plug-in attached" : "start while the plug-in is already started";
    if (!callable(PluginState::Loaded, otherwise, entry_.start != nullptr, "XPluginStart")) return 0;
    // Heap buffers of exactly the size the simulator gives, so that an
    // overrun shows under AddressSanitizer.
    std::vector<char> name(kIdentityBufferSize, '\0');
    std::vector<char> sig(kIdentityBufferSize, '\0');
    std::vector<char> desc(kIdentityBufferSize, '\0');
    const int result = entry_.start(name.data(), sig.data(), desc.data());
    const auto take = [this](std::vector<char>& buf, const char* what) {
        if (std::find(buf.begin(), buf.end(), '\0') == buf.end()) {
            world_.faults.add(std::string("XPluginStart left the ") + what + " buffer without a terminating NUL");
            buf.back() = '\0';
        }
        return std::string(buf.data());
    };
    name_ = take(name, "name");
    const std::string signature = take(sig, "signature");
    description_ = take(desc, "description");
    if (!signature.empty()) signature_ = signature;
    if (result) state_ = PluginState::Started;
    return result;
}

void Plugin::stop() {
    if (state_ == PluginState::Enabled) disable();
    CallContext::Scope scope(world_.context, entryPointCall("XPluginStop"));
    if (!in(PluginState::Started, "stop while the plug-in is not started")) return;
    if (has(entry_.stop != nullptr, "XPluginStop")) entry_.stop();
    state_ = PluginState::Loaded;

    hygiene_.clear();
    for (const FlightLoopInfo& loop : world_.loops.list()) {
        if (loop.owner != id_) continue;
        hygiene_.push_back("flight loop #" + formatInteger(loop.number) + " (refcon " + (loop.refcon ? "set" : "null") +
                           (loop.id ? ") created and not destroyed at XPluginStop, "
                                    : ") left registered after XPluginStop, ") +
                           world_.loops.describeDue(loop));
    }
    for (const HotKeyInfo& hotKey : world_.hotkeys.list()) {
        if (hotKey.owner != id_) continue;
        hygiene_.push_back("hotkey key " + formatHex(hotKey.key) + " flags " +
                           formatHex(static_cast<unsigned>(hotKey.flags)) + " \"" + hotKey.description +
                           "\" left registered after XPluginStop");
    }
    for (const std::string& handler : world_.commands.handlersLeft(id_))
        hygiene_.push_back("command handler " + handler + " left registered after XPluginStop");
    for (const std::string& menu : world_.menus.menusOf(id_))
        hygiene_.push_back("menu \"" + menu + "\" left after XPluginStop");
}

int Plugin::enable() {
    CallContext::Scope scope(world_.context, entryPointCall("XPluginEnable"));
    const char* otherwise = state_ == PluginState::Enabled ? "enable while the plug-in is already enabled"
                                                           : "enable while the plug-in is not started";
    if (!callable(PluginState::Started, otherwise, entry_.enable != nullptr, "XPluginEnable")) return 0;
    const int result = entry_.enable();
    if (result) {
        state_ = PluginState::Enabled;
        world_.context.setEnabled(id_, true);
        world_.loops.followRuns(id_);
    }
    return result;
}

void Plugin::disable() {
    CallContext::Scope scope(world_.context, entryPointCall("XPluginDisable"));
    if (!in(PluginState::Enabled, "disable while the plug-in is not enabled")) return;
    if (has(entry_.disable != nullptr, "XPluginDisable")) entry_.disable();
    state_ = PluginState::Started;
    world_.context.setEnabled(id_, false);
    world_.loops.followRuns(id_);
}

bool Plugin::sendMessage(int from, int message, void* param) {
    Call call;
    call.kind = CallKind::Message;
    call.plugin = id_;
    call.number = message;
    call.from = from;
    CallContext::Scope scope(world_.context, call);
    if (!callable(PluginState::Enabled, "message " + formatInteger(message) + " not delivered: the plug-in is not enabled",
                  entry_.receiveMessage != nullptr, "XPluginReceiveMessage"))
        return false;
    entry_.receiveMessage(from, message, param);
    return true;
}

void Plugin::unload() {
    if (world_.loops.running()) {
        world_.faults.add("unload during a flight loop; ignored");
        return;
    }
    if (state_ == PluginState::Detached) {
        world_.faults.add("unload with no plug-in attached");
        return;
    }
    if (state_ != PluginState::Loaded) stop();
    // Whatever the plug-in left registered points into code that is gone.
    world_.loops.dropOwnedBy(id_);
    world_.hotkeys.dropOwnedBy(id_);
    world_.commands.dropHandlersOf(id_);
    world_.menus.dropOwnedBy(id_);
    world_.datarefs.orphanOwnedBy(id_);
    world_.context.detach(id_);
    detach();
}

bool Plugin::enableFeature(const std::string& feature, bool enable) {
    if (std::find(kFeatures, kFeatures + kFeatureCount, feature) == kFeatures + kFeatureCount) return false;
    features_.erase(std::remove(features_.begin(), features_.end(), feature), features_.end());
    if (enable) features_.push_back(feature);
    if (feature == kNativePathsFeature) nativePaths_ = enable;
    return true;
}

namespace {

#if defined(_WIN32)
constexpr char kHostSeparator = '\\';
#else
constexpr char kHostSeparator = '/';
#endif

}  // namespace

std::string Plugin::givenPath(const std::string& hostPath, bool folder) const {
    if (nativePaths_) {
        // X-Plane's native paths: '/' between names on every system.
        std::string native = hostPath;
        std::replace(native.begin(), native.end(), '\\', '/');
        return native;
    }
    std::string legacy;
    if (legacy_.toLegacy && legacy_.toLegacy(hostPath, folder, &legacy)) return legacy;
    return hostPath;
}

bool Plugin::takenPath(const std::string& path, std::string* hostPath) const {
    if (!nativePaths_ && legacy_.fromLegacy) return legacy_.fromLegacy(path, hostPath);
    *hostPath = path;
    return true;
}

const char* Plugin::separator() const {
    static const char kSlash[] = "/", kBackslash[] = "\\", kColon[] = ":";
    const char c = nativePaths_ ? '/' : legacy_.separator ? legacy_.separator : kHostSeparator;
    return c == ':' ? kColon : c == '\\' ? kBackslash : kSlash;
}

}  // namespace orvane_host
