#include "Host.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace orvane_host {

namespace {

// Handles are numbered across all hosts so that a handle a plug-in kept from
// an earlier host (a unit test's previous Host) is unknown here, never a
// different dataref or hotkey, and never a dangling pointer.
std::atomic<std::uintptr_t> gNextHandle{1};
constexpr std::uintptr_t kHandleBase = 0x10000u;
constexpr std::uintptr_t kHandleStep = 16u;

void* newHandle() {
    const std::uintptr_t n = gNextHandle.fetch_add(1);
    return reinterpret_cast<void*>(kHandleBase + n * kHandleStep);
}

std::string formatSeconds(double seconds) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f s", seconds);
    return buf;
}

std::string hex(unsigned value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02X", value);
    return buf;
}

const char* const kHostDataRefs[] = {
    "sim/cockpit/weapons/missiles_armed",
    "sim/cockpit/weapons/rockets_armed",
    "sim/cockpit/weapons/bombs_armed",
};

// Copies a string into a caller's buffer of `size` bytes, always terminated.
void copyBounded(const std::string& text, char* out, std::size_t size) {
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

Host::Host() { reset(); }

Host::~Host() {
    if (current() == this) setCurrent(nullptr);
}

void Host::reset() {
    s_ = State{};
    s_.firstHandle = gNextHandle.load();
    for (const char* name : kHostDataRefs) defineInt(name, 0);
}

// ---------------------------------------------------------------- Clock

double Host::now() const { return s_.clock; }
double Host::frameRate() const { return s_.fps; }
double Host::nominalFramePeriod() const { return s_.nominalPeriod; }
long Host::cycles() const { return s_.cycles; }

void Host::setCycleHook(CycleHook hook, void* context) {
    cycleHook_ = hook;
    cycleContext_ = context;
}

double Host::frameTime(long frame) const { return s_.frameBase + static_cast<double>(frame) / s_.fps; }

void Host::setFrameRate(double fps) {
    if (s_.running) {
        fault("setFrameRate called during a flight loop; ignored");
        return;
    }
    const bool toFrames = fps > 0.0 && std::isfinite(fps);
    // Pending frame counts keep the number of frames they still wait.
    for (auto& entry : s_.loops) {
        Loop& loop = entry.second;
        if (loop.kind != Loop::Kind::Frames) continue;
        const long remaining = std::max(1L, loop.dueFrame - s_.framesSinceBase);
        if (toFrames) {
            loop.dueFrame = remaining;
        } else {
            loop.kind = Loop::Kind::Seconds;
            loop.due = s_.clock + static_cast<double>(remaining) * s_.nominalPeriod;
        }
    }
    s_.fps = toFrames ? fps : 0.0;
    s_.frameBase = s_.clock;
    s_.framesSinceBase = 0;
}

void Host::setNominalFramePeriod(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) {
        s_.nominalPeriod = seconds;
    } else {
        fault("nominal frame period must be a positive number of seconds; kept " +
              formatSeconds(s_.nominalPeriod));
    }
}

void Host::runFor(double seconds) {
    if (s_.running) {
        fault("runFor called during a flight loop; ignored");
        return;
    }
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        fault("runFor needs a finite number of seconds >= 0; ignored");
        return;
    }
    const double end = s_.clock + seconds;
    s_.running = true;
    if (s_.fps > 0.0) {
        while (frameTime(s_.framesSinceBase + 1) <= end + kDueTolerance) runOneFrame();
    } else {
        runExactUntil(end);
    }
    s_.running = false;
    s_.clock = std::max(s_.clock, end);
}

void Host::runFrames(int n) {
    if (s_.running) {
        fault("runFrames called during a flight loop; ignored");
        return;
    }
    if (n <= 0) return;
    if (s_.fps > 0.0) {
        s_.running = true;
        for (int i = 0; i < n; ++i) runOneFrame();
        s_.running = false;
    } else {
        runFor(static_cast<double>(n) * s_.nominalPeriod);
    }
}

void Host::beginCycle(double time, double* sinceLastCycle) {
    s_.clock = time;
    ++s_.cycles;
    *sinceLastCycle = time - s_.lastCycleTime;
    s_.lastCycleTime = time;
}

void Host::runOneFrame() {
    ++s_.framesSinceBase;
    const long frame = s_.framesSinceBase;
    double sinceLast = 0.0;
    beginCycle(frameTime(frame), &sinceLast);

    // A callback may register or unregister loops: walk a copy of the order.
    std::vector<std::uint64_t>& order = frameOrder_;
    order.clear();
    for (const auto& entry : s_.loops) order.push_back(entry.first);
    for (std::uint64_t seq : order) {
        const Loop* loop = loopBySeq(seq);
        if (!loop) continue;  // unregistered by an earlier callback this frame
        if (loop->lastCycle == s_.cycles) continue;
        const bool due = (loop->kind == Loop::Kind::Seconds && loop->due <= s_.clock + kDueTolerance) ||
                         (loop->kind == Loop::Kind::Frames && loop->dueFrame <= frame);
        if (due) callLoop(seq, s_.clock, sinceLast);
    }
    if (cycleHook_) cycleHook_(cycleContext_);
}

void Host::runExactUntil(double end) {
    for (;;) {
        bool any = false;
        double next = 0.0;
        for (const auto& entry : s_.loops) {
            const Loop& loop = entry.second;
            if (loop.kind != Loop::Kind::Seconds) continue;
            if (!any || loop.due < next) next = loop.due;
            any = true;
        }
        if (!any || next > end + kDueTolerance) return;

        double sinceLast = 0.0;
        beginCycle(std::max(s_.clock, std::min(next, end)), &sinceLast);

        std::vector<std::uint64_t> order;
        for (const auto& entry : s_.loops) {
            const Loop& loop = entry.second;
            if (loop.kind == Loop::Kind::Seconds && loop.due <= s_.clock + kDueTolerance) order.push_back(entry.first);
        }
        for (std::uint64_t seq : order) {
            // An earlier callback of this cycle may have unregistered,
            // unscheduled or moved it.
            const Loop* loop = loopBySeq(seq);
            if (!loop) continue;
            if (loop->lastCycle == s_.cycles || loop->kind != Loop::Kind::Seconds ||
                loop->due > s_.clock + kDueTolerance)
                continue;
            callLoop(seq, s_.clock, sinceLast);
        }
        if (cycleHook_) cycleHook_(cycleContext_);
    }
}

void Host::callLoop(std::uint64_t seq, double time, double sinceLastCycle) {
    Loop& loop = *loopBySeq(seq);
    const FlightLoopFn callback = loop.callback;
    void* const refcon = loop.refcon;
    const int number = loop.number;  // `loop` may be gone after the call
    const double sinceLastCall = time - loop.lastCall;
    loop.lastCall = time;
    loop.lastCycle = s_.cycles;
    ++loop.calls;
    ++*loop.callCount;

    const float next = callback(static_cast<float>(sinceLastCall), static_cast<float>(sinceLastCycle),
                                static_cast<int>(s_.cycles), refcon);
    // Unregistered during its own call (re-registering then makes a new loop).
    Loop* after = loopBySeq(seq);
    if (!after) {
        fault(loopName(number, callback) + " unregistered itself from inside its own call");
        return;
    }
    // The returned interval wins over a re-registration made during the call.
    schedule(*after, next);
}

void Host::schedule(Loop& loop, double interval) {
    if (!std::isfinite(interval)) {
        fault(loopName(loop.number, loop.callback) + " was given a non-finite interval; it stays idle");
        loop.kind = Loop::Kind::Idle;
    } else if (interval == 0.0) {
        loop.kind = Loop::Kind::Idle;
    } else if (interval > 0.0) {
        loop.kind = Loop::Kind::Seconds;
        // Exact mode must move the clock forward with every call, past the
        // tolerance that groups due times into one cycle.
        loop.due = s_.clock + std::max(interval, 2 * kDueTolerance);
    } else {
        const long frames = std::max(1L, std::lround(-interval));
        if (s_.fps > 0.0) {
            loop.kind = Loop::Kind::Frames;
            loop.dueFrame = s_.framesSinceBase + frames;
        } else {
            loop.kind = Loop::Kind::Seconds;
            loop.due = s_.clock + static_cast<double>(frames) * s_.nominalPeriod;
        }
    }
}

// ---------------------------------------------------------------- Flight loops

Host::Loop* Host::loopBySeq(std::uint64_t seq) {
    auto it = s_.loops.find(seq);
    return it == s_.loops.end() ? nullptr : &it->second;
}

Host::Loop* Host::findLoop(FlightLoopFn callback, void* refcon, std::uint64_t* seq) {
    for (auto& entry : s_.loops) {
        if (entry.second.callback == callback && entry.second.refcon == refcon) {
            if (seq) *seq = entry.first;
            return &entry.second;
        }
    }
    return nullptr;
}

void Host::registerFlightLoop(FlightLoopFn callback, float interval, void* refcon) {
    if (!callback) {
        fault("XPLMRegisterFlightLoopCallback with a null callback; ignored");
        return;
    }
    Loop* loop = findLoop(callback, refcon);
    if (!loop) {
        const std::uint64_t seq = s_.nextLoopSeq++;
        loop = &s_.loops[seq];
        loop->callback = callback;
        loop->refcon = refcon;
        loop->number = s_.nextLoopNumber++;
        loop->callCount = &s_.callCounts[callback];
    }
    // A registration, new or repeated, starts the interval and the
    // elapsed-since-last-call measure from now.
    loop->lastCall = s_.clock;
    schedule(*loop, static_cast<double>(interval));
}

void Host::unregisterFlightLoop(FlightLoopFn callback, void* refcon) {
    std::uint64_t seq = 0;
    if (!findLoop(callback, refcon, &seq)) {
        fault("XPLMUnregisterFlightLoopCallback for a flight loop that is not registered");
        return;
    }
    s_.loops.erase(seq);
}

std::vector<FlightLoopInfo> Host::flightLoops() const {
    std::vector<FlightLoopInfo> out;
    for (const auto& entry : s_.loops) {
        const Loop& loop = entry.second;
        FlightLoopInfo info;
        info.callback = loop.callback;
        info.refcon = loop.refcon;
        info.number = loop.number;
        info.active = loop.kind != Loop::Kind::Idle;
        info.countsFrames = loop.kind == Loop::Kind::Frames;
        info.nextDue = loop.kind == Loop::Kind::Seconds  ? loop.due
                       : loop.kind == Loop::Kind::Frames ? frameTime(loop.dueFrame)
                                                         : 0.0;
        info.calls = loop.calls;
        out.push_back(info);
    }
    return out;
}

long Host::callCount(FlightLoopFn callback) const {
    auto it = s_.callCounts.find(callback);
    return it == s_.callCounts.end() ? 0 : it->second;
}

std::string Host::loopName(int number, FlightLoopFn callback) const {
    if (namer_) {
        const std::string name = namer_(reinterpret_cast<const void*>(callback));
        if (!name.empty()) return "flight loop " + name;
    }
    return "flight loop #" + std::to_string(number);
}

// ---------------------------------------------------------------- Log and path

void Host::debugString(const char* text) {
    if (!text) return;
    s_.log += text;
    if (logEcho_) logEcho_(text);
}

const std::string& Host::log() const { return s_.log; }

void Host::setLogEcho(std::function<void(const std::string&)> echo) { logEcho_ = std::move(echo); }

void Host::setSystemPath(const std::string& path) { s_.systemPath = path; }

const std::string& Host::systemPath() const { return s_.systemPath; }

void Host::copySystemPath(char* out) const {
    if (!out) return;
    copyBounded(s_.systemPath, out, kSystemPathBufferSize);
}

// ---------------------------------------------------------------- A host that refuses

void Host::setRefuseRegistrations(bool refuse) { s_.refuseRegistrations = refuse; }
bool Host::refusesRegistrations() const { return s_.refuseRegistrations; }

// ---------------------------------------------------------------- Datarefs

// By the handle's number: a flight loop reads datarefs at every call, so
// this must not cost a search. A handle this host did not issue (another
// host's, or anything else) falls on no slot or an empty one.
DataRefInfo* Host::dataRefByHandle(void* handle) {
    const std::uintptr_t h = reinterpret_cast<std::uintptr_t>(handle);
    if (h < kHandleBase || (h - kHandleBase) % kHandleStep != 0) return nullptr;
    const std::uintptr_t n = (h - kHandleBase) / kHandleStep;
    if (n < s_.firstHandle || n - s_.firstHandle >= s_.dataRefSlots.size()) return nullptr;
    return s_.dataRefSlots[n - s_.firstHandle];
}

// The map's nodes never move and no dataref is ever removed from it, so the
// slot's pointer stays good for the life of this state.
void Host::indexDataRef(DataRefInfo& ref) {
    const std::uintptr_t number = (reinterpret_cast<std::uintptr_t>(ref.handle) - kHandleBase) / kHandleStep;
    const std::uintptr_t slot = number - s_.firstHandle;
    if (slot >= s_.dataRefSlots.size()) s_.dataRefSlots.resize(slot + 1, nullptr);
    s_.dataRefSlots[slot] = &ref;
}

void* Host::findDataRef(const char* name) const {
    if (!name || s_.refuseRegistrations) return nullptr;
    auto it = s_.dataRefs.find(name);
    if (it == s_.dataRefs.end() || it->second.state == DataRefState::Unregistered) return nullptr;
    return it->second.handle;
}

int Host::readPluginInt(const DataRefInfo& ref) {
    if (ref.state != DataRefState::Live) return 0;
    if (!(ref.accessors.type & kTypeInt) || !ref.accessors.readInt) return 0;
    return ref.accessors.readInt(ref.accessors.readRefcon);
}

int Host::getDatai(void* handle) {
    if (!handle) return 0;
    DataRefInfo* ref = dataRefByHandle(handle);
    if (!ref) {
        fault("XPLMGetDatai with an unknown dataref handle");
        return 0;
    }
    if (ref->owner == DataRefOwner::Host) return ref->hostValue;
    return readPluginInt(*ref);
}

void* Host::registerDataAccessor(const char* name, const DataAccessors& accessors) {
    if (s_.refuseRegistrations) return nullptr;
    if (!name || !*name) {
        fault("XPLMRegisterDataAccessor without a name; ignored");
        return nullptr;
    }
    auto it = s_.dataRefs.find(name);
    if (it != s_.dataRefs.end()) {
        DataRefInfo& ref = it->second;
        if (ref.owner == DataRefOwner::Host) {
            fault(std::string("XPLMRegisterDataAccessor for the simulator's own dataref ") + name + "; refused");
            return nullptr;
        }
        // The same name again (a restart, or a reload after an unload)
        // keeps its handle and takes the new accessors.
        ref.accessors = accessors;
        ref.state = DataRefState::Live;
        return ref.handle;
    }
    DataRefInfo& ref = s_.dataRefs[name];
    ref.name = name;
    ref.handle = newHandle();
    ref.owner = DataRefOwner::Plugin;
    ref.state = DataRefState::Live;
    ref.accessors = accessors;
    indexDataRef(ref);
    return ref.handle;
}

void Host::unregisterDataAccessor(void* handle) {
    DataRefInfo* ref = dataRefByHandle(handle);
    if (!ref) {
        fault("XPLMUnregisterDataAccessor with an unknown dataref handle");
        return;
    }
    if (ref->owner == DataRefOwner::Host) {
        fault("XPLMUnregisterDataAccessor for the simulator's own dataref " + ref->name + "; refused");
        return;
    }
    if (ref->state == DataRefState::Unregistered) {
        fault("XPLMUnregisterDataAccessor for " + ref->name + ", already unregistered");
        return;
    }
    ref->state = DataRefState::Unregistered;
    ref->accessors = DataAccessors{};
}

void Host::defineInt(const std::string& name, int value) {
    auto it = s_.dataRefs.find(name);
    if (it != s_.dataRefs.end()) {
        if (it->second.owner == DataRefOwner::Host) {
            it->second.hostValue = value;
        } else {
            fault("defineInt for " + name + ", which a plug-in owns; use writeInt");
        }
        return;
    }
    DataRefInfo& ref = s_.dataRefs[name];
    ref.name = name;
    ref.handle = newHandle();
    ref.owner = DataRefOwner::Host;
    ref.hostValue = value;
    indexDataRef(ref);
}

DataRefRead Host::readInt(const std::string& name) {
    DataRefRead out;
    auto it = s_.dataRefs.find(name);
    if (it == s_.dataRefs.end() || it->second.state == DataRefState::Unregistered) {
        out.message = "no dataref named " + name;
        return out;
    }
    const DataRefInfo& ref = it->second;
    out.exists = true;
    if (ref.owner == DataRefOwner::Host) {
        out.readable = true;
        out.value = ref.hostValue;
        return out;
    }
    if (ref.state == DataRefState::Orphaned) {
        out.orphaned = true;
        out.message = name + " belongs to a plug-in that was unloaded";
        return out;
    }
    if (!(ref.accessors.type & kTypeInt) || !ref.accessors.readInt) {
        out.message = name + " has no int reader";
        return out;
    }
    out.readable = true;
    out.value = readPluginInt(ref);
    return out;
}

WriteResult Host::writeInt(const std::string& name, int value) {
    WriteResult out;
    auto it = s_.dataRefs.find(name);
    if (it == s_.dataRefs.end() || it->second.state == DataRefState::Unregistered) {
        out.message = "no dataref named " + name;
        return out;
    }
    DataRefInfo& ref = it->second;
    if (ref.owner == DataRefOwner::Host) {
        ref.hostValue = value;
        out.ok = true;
        return out;
    }
    if (ref.state == DataRefState::Orphaned) {
        out.message = name + " belongs to a plug-in that was unloaded";
    } else if (!ref.accessors.writable) {
        out.message = name + " is read-only";
    } else if (!(ref.accessors.type & kTypeInt) || !ref.accessors.writeInt) {
        out.message = name + " has no int writer";
    } else {
        ref.accessors.writeInt(ref.accessors.writeRefcon, value);
        out.ok = true;
    }
    return out;
}

void Host::orphanPluginDataRefs() {
    for (auto& entry : s_.dataRefs) {
        DataRefInfo& ref = entry.second;
        if (ref.owner == DataRefOwner::Plugin && ref.state == DataRefState::Live) {
            ref.state = DataRefState::Orphaned;
            ref.accessors = DataAccessors{};
        }
    }
}

std::vector<DataRefInfo> Host::dataRefs() const {
    std::vector<DataRefInfo> out;
    for (const auto& entry : s_.dataRefs) out.push_back(entry.second);
    return out;
}

// ---------------------------------------------------------------- Hotkeys

void* Host::registerHotKey(char key, int flags, const char* description, HotKeyFn callback, void* refcon) {
    if (s_.refuseRegistrations) return nullptr;
    const std::uint64_t seq = s_.nextHotKeySeq++;
    HotKeyInfo& hotKey = s_.hotKeys[seq];
    hotKey.handle = newHandle();
    // The key arrives as a plain char, negative for keys from 0x80 up.
    hotKey.key = static_cast<unsigned char>(key);
    hotKey.flags = flags;
    hotKey.description = description ? description : "";
    hotKey.callback = callback;
    hotKey.refcon = refcon;
    hotKey.owner = kPluginId;
    s_.hotKeySeqs[hotKey.handle] = seq;
    if (!callback) fault("XPLMRegisterHotKey with a null callback (key " + hex(hotKey.key) + ")");
    return hotKey.handle;
}

void Host::unregisterHotKey(void* handle) {
    if (!handle && s_.refuseRegistrations) return;
    auto it = s_.hotKeySeqs.find(handle);
    if (it == s_.hotKeySeqs.end()) {
        fault("XPLMUnregisterHotKey with an unknown hotkey handle");
        return;
    }
    s_.hotKeys.erase(it->second);
    s_.hotKeySeqs.erase(it);
}

void Host::getHotKeyInfo(void* handle, char* outKey, int* outFlags, char* outDescription, int* outPlugin) {
    auto it = s_.hotKeySeqs.find(handle);
    const HotKeyInfo* hotKey = it == s_.hotKeySeqs.end() ? nullptr : &s_.hotKeys.at(it->second);
    if (!hotKey) fault("XPLMGetHotKeyInfo with an unknown hotkey handle");
    if (outKey) *outKey = hotKey ? static_cast<char>(hotKey->key) : '\0';
    if (outFlags) *outFlags = hotKey ? hotKey->flags : 0;
    if (outDescription) copyBounded(hotKey ? hotKey->description : std::string(), outDescription,
                                    kHotKeyDescriptionBufferSize);
    if (outPlugin) *outPlugin = hotKey ? hotKey->owner : kNoPlugin;
}

int Host::press(unsigned char key, int flags) {
    std::vector<std::uint64_t> order;
    for (const auto& entry : s_.hotKeys)
        if (entry.second.key == key && entry.second.flags == flags) order.push_back(entry.first);
    int fired = 0;
    for (std::uint64_t seq : order) {
        auto it = s_.hotKeys.find(seq);
        if (it == s_.hotKeys.end() || !it->second.callback) continue;  // unregistered by an earlier one
        ++fired;
        it->second.callback(it->second.refcon);
    }
    return fired;
}

std::vector<HotKeyInfo> Host::hotKeys() const {
    std::vector<HotKeyInfo> out;
    for (const auto& entry : s_.hotKeys) out.push_back(entry.second);
    return out;
}

// ---------------------------------------------------------------- Plug-ins

void Host::setDataRefEditorPresent(bool present) { s_.editorPresent = present; }
bool Host::dataRefEditorPresent() const { return s_.editorPresent; }
void Host::setPluginSignature(const std::string& signature) { s_.pluginSignature = signature; }

int Host::findPluginBySignature(const char* signature) const {
    if (!signature || !*signature || s_.refuseRegistrations) return kNoPlugin;
    if (s_.editorPresent && std::strcmp(signature, kDataRefEditorSignature) == 0) return kDataRefEditorId;
    if (!s_.pluginSignature.empty() && s_.pluginSignature == signature) return kPluginId;
    return kNoPlugin;
}

void Host::sendMessageToPlugin(int to, int message, void* param) {
    if (to == kDataRefEditorId && s_.editorPresent) {
        EditorMessage received;
        received.message = message;
        if (message == kMsgDataRefEditorAdd) {
            if (param) {
                received.hasName = true;
                received.name = static_cast<const char*>(param);  // the editor copies it at once
            } else {
                fault("message 0x01000000 to DataRefEditor without a dataref name");
            }
        }
        s_.editorMessages.push_back(received);
        return;
    }
    if (to == kPluginId && s_.pluginState != PluginState::Detached) {
        sendMessage(kPluginId, message, param);
        return;
    }
    if (to == kSimulatorId) return;  // the simulator takes no messages this host models
    fault("XPLMSendMessageToPlugin: message " + std::to_string(message) + " to unknown plug-in id " +
          std::to_string(to));
}

const std::vector<EditorMessage>& Host::editorMessages() const { return s_.editorMessages; }

// ---------------------------------------------------------------- The plug-in under test

void Host::attach(const PluginEntryPoints& entryPoints) {
    if (s_.pluginState != PluginState::Detached) {
        fault("attach while a plug-in is attached; unload it first");
        return;
    }
    s_.entry = entryPoints;
    s_.pluginState = PluginState::Loaded;
}

PluginState Host::pluginState() const { return s_.pluginState; }

int Host::start() {
    if (s_.pluginState != PluginState::Loaded) {
        fault(s_.pluginState == PluginState::Detached ? "start with no plug-in attached"
                                                      : "start while the plug-in is already started");
        return 0;
    }
    if (!s_.entry.start) {
        fault("the plug-in has no XPluginStart");
        return 0;
    }
    // Heap buffers of exactly the size the simulator gives, so that an
    // overrun shows under AddressSanitizer.
    std::vector<char> name(kIdentityBufferSize, '\0');
    std::vector<char> sig(kIdentityBufferSize, '\0');
    std::vector<char> desc(kIdentityBufferSize, '\0');
    const int result = s_.entry.start(name.data(), sig.data(), desc.data());
    const auto take = [this](std::vector<char>& buf, const char* what) {
        if (std::find(buf.begin(), buf.end(), '\0') == buf.end()) {
            fault(std::string("XPluginStart left the ") + what + " buffer without a terminating NUL");
            buf.back() = '\0';
        }
        return std::string(buf.data());
    };
    s_.pluginName = take(name, "name");
    const std::string signature = take(sig, "signature");
    s_.pluginDescription = take(desc, "description");
    if (!signature.empty()) s_.pluginSignature = signature;
    if (result) s_.pluginState = PluginState::Started;
    return result;
}

void Host::stop() {
    if (s_.pluginState == PluginState::Enabled) disable();
    if (s_.pluginState != PluginState::Started) {
        fault("stop while the plug-in is not started");
        return;
    }
    if (s_.entry.stop) {
        s_.entry.stop();
    } else {
        fault("the plug-in has no XPluginStop");
    }
    s_.pluginState = PluginState::Loaded;

    s_.hygiene.clear();
    for (const auto& entry : s_.loops) {
        const Loop& loop = entry.second;
        std::string line = loopName(loop.number, loop.callback) + " (refcon " +
                           (loop.refcon ? "set" : "null") + ") left registered after XPluginStop, ";
        switch (loop.kind) {
        case Loop::Kind::Idle: line += "idle"; break;
        case Loop::Kind::Seconds: line += "due at " + formatSeconds(loop.due); break;
        case Loop::Kind::Frames: line += "due at " + formatSeconds(frameTime(loop.dueFrame)); break;
        }
        s_.hygiene.push_back(line);
    }
    for (const auto& entry : s_.hotKeys) {
        const HotKeyInfo& hotKey = entry.second;
        s_.hygiene.push_back("hotkey key " + hex(hotKey.key) + " flags " + hex(static_cast<unsigned>(hotKey.flags)) +
                             " \"" + hotKey.description + "\" left registered after XPluginStop");
    }
}

int Host::enable() {
    if (s_.pluginState != PluginState::Started) {
        fault(s_.pluginState == PluginState::Enabled ? "enable while the plug-in is already enabled"
                                                     : "enable while the plug-in is not started");
        return 0;
    }
    if (!s_.entry.enable) {
        fault("the plug-in has no XPluginEnable");
        return 0;
    }
    const int result = s_.entry.enable();
    if (result) s_.pluginState = PluginState::Enabled;
    return result;
}

void Host::disable() {
    if (s_.pluginState != PluginState::Enabled) {
        fault("disable while the plug-in is not enabled");
        return;
    }
    if (s_.entry.disable) {
        s_.entry.disable();
    } else {
        fault("the plug-in has no XPluginDisable");
    }
    s_.pluginState = PluginState::Started;
}

bool Host::sendMessage(int from, int message, void* param) {
    if (s_.pluginState != PluginState::Enabled) {
        fault("message " + std::to_string(message) + " not delivered: the plug-in is not enabled");
        return false;
    }
    if (!s_.entry.receiveMessage) {
        fault("the plug-in has no XPluginReceiveMessage");
        return false;
    }
    s_.entry.receiveMessage(from, message, param);
    return true;
}

void Host::unload() {
    if (s_.running) {
        fault("unload during a flight loop; ignored");
        return;
    }
    if (s_.pluginState == PluginState::Detached) {
        fault("unload with no plug-in attached");
        return;
    }
    if (s_.pluginState != PluginState::Loaded) stop();
    // Whatever the plug-in left registered points into code that is gone.
    s_.loops.clear();
    s_.hotKeys.clear();
    s_.hotKeySeqs.clear();
    orphanPluginDataRefs();
    s_.entry = PluginEntryPoints{};
    s_.pluginState = PluginState::Detached;
    s_.pluginName.clear();
    s_.pluginSignature.clear();
    s_.pluginDescription.clear();
}

const std::string& Host::pluginName() const { return s_.pluginName; }
const std::string& Host::pluginSignature() const { return s_.pluginSignature; }
const std::string& Host::pluginDescription() const { return s_.pluginDescription; }
const std::vector<std::string>& Host::hygieneFaults() const { return s_.hygiene; }
const std::vector<std::string>& Host::faults() const { return s_.faults; }

void Host::setCallbackNamer(std::function<std::string(const void*)> namer) { namer_ = std::move(namer); }

void Host::fault(const std::string& line) { s_.faults.push_back(line); }

// Keeps the building of the line out of the callers, so that the calls that
// may fault but seldom do (XPLMGetDatai) stay cheap.
void Host::fault(const char* line) { s_.faults.emplace_back(line); }

}  // namespace orvane_host
