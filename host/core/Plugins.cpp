#include "Plugins.h"

#include <algorithm>
#include <cstring>

#include "Buffers.h"
#include "Format.h"

namespace orvane_host {

namespace {

// A plug-in X-Plane counts and finds: started and not stopped, enabled or
// not. X-Plane has no plug-in whose start has not run or has been undone
// (it unloads it), as this host has between the verbs that drive it.
bool loadedInXPlane(const Plugin& plugin) {
    return plugin.state() == PluginState::Started || plugin.state() == PluginState::Enabled;
}

}  // namespace

const OtherPlugin kOtherPlugins[] = {
    {kDataRefEditorId, kDataRefEditorSignature, "DataRefEditor"},
    {kDataRefToolId, kDataRefToolSignature, "DataRefTool"},
};
const int kOtherPluginCount = sizeof kOtherPlugins / sizeof kOtherPlugins[0];

void Plugins::reset() {
    refuse_ = false;
    toolAsEditor_ = false;
    others_.assign(kOtherPluginCount, State{});
    ++receivedGeneration_;
}

void Plugins::setPresent(int other, bool present) { others_.at(static_cast<std::size_t>(other)).present = present; }

bool Plugins::present(int other) const { return others_.at(static_cast<std::size_t>(other)).present; }

const std::vector<ReceivedMessage>& Plugins::received(int other) const {
    return others_.at(static_cast<std::size_t>(other)).received;
}

int Plugins::otherBySignature(const std::string& signature) {
    for (int i = 0; i < kOtherPluginCount; ++i)
        if (signature == kOtherPlugins[i].signature) return i;
    return -1;
}

int Plugins::findBySignature(const char* signature) const {
    if (!signature || !*signature || refuse_) return kNoPlugin;
    const int other = otherBySignature(signature);
    if (other == kDataRefEditor && !others_[kDataRefEditor].present && toolAsEditor_ && others_[kDataRefTool].present)
        return kOtherPlugins[kDataRefTool].id;
    if (other >= 0) return others_[static_cast<std::size_t>(other)].present ? kOtherPlugins[other].id : kNoPlugin;
    for (const Plugin* plugin : list_.all())
        if (loadedInXPlane(*plugin) && plugin->signature() == signature) return plugin->id();
    return kNoPlugin;
}

void Plugins::send(int to, int message, void* param) {
    const int from = context_.current();
    const bool everyone = to == kNoPlugin;
    bool reached = false;
    for (int i = 0; i < kOtherPluginCount; ++i) {
        State& other = others_[static_cast<std::size_t>(i)];
        if ((!everyone && to != kOtherPlugins[i].id) || !other.present) continue;
        reached = true;
        ReceivedMessage received;
        received.message = message;
        received.from = from;
        if (message == kMsgDataRefEditorAdd) {
            if (param) {
                received.hasName = true;
                received.name = static_cast<const char*>(param);  // the browser copies it at once
            } else {
                faults_.add(std::string("message 0x01000000 to ") + kOtherPlugins[i].name + " without a dataref name");
            }
        }
        other.received.push_back(received);
        ++receivedGeneration_;
    }
    // A copy: a plug-in's message handler may load nothing, but the order
    // stays that of the load whatever it does.
    const std::vector<Plugin*> plugins = list_.all();
    for (Plugin* plugin : plugins) {
        if ((!everyone && to != plugin->id()) || plugin->state() == PluginState::Detached) continue;
        reached = true;
        if (plugin->state() == PluginState::Enabled) plugin->sendMessage(from, message, param);
    }
    if (reached || everyone || to == kSimulatorId) return;  // the simulator takes no messages this host models
    faults_.add("XPLMSendMessageToPlugin: message " + formatInteger(message) + " to unknown plug-in id " +
                formatInteger(to));
}

void Plugins::info(int id, char* outName, char* outFilePath, char* outSignature, char* outDescription) {
    std::string name, path, signature, description;
    bool known = false;
    if (const Plugin* plugin = list_.attached(id)) {
        known = true;
        name = plugin->name();
        signature = plugin->signature();
        description = plugin->description();
        // In the form the asking plug-in is given paths.
        const Plugin* caller = list_.current();
        path = caller ? caller->givenPath(plugin->filePath(), false) : plugin->filePath();
    }
    for (int i = 0; i < kOtherPluginCount; ++i) {
        if (id != kOtherPlugins[i].id || !others_[static_cast<std::size_t>(i)].present) continue;
        known = true;
        name = kOtherPlugins[i].name;
        signature = kOtherPlugins[i].signature;
    }
    if (!known) faults_.add("XPLMGetPluginInfo for unknown plug-in id " + formatInteger(id));
    copyToBuffer(name, outName, kPluginInfoBufferSize);
    copyToBuffer(path, outFilePath, kPluginPathBufferSize);
    copyToBuffer(signature, outSignature, kPluginInfoBufferSize);
    copyToBuffer(description, outDescription, kPluginInfoBufferSize);
}

std::vector<int> Plugins::ids() const {
    std::vector<int> out;
    for (const Plugin* plugin : list_.all())
        if (loadedInXPlane(*plugin)) out.push_back(plugin->id());
    for (int i = 0; i < kOtherPluginCount; ++i)
        if (others_[static_cast<std::size_t>(i)].present) out.push_back(kOtherPlugins[i].id);
    return out;
}

int Plugins::count() const { return static_cast<int>(ids().size()); }

int Plugins::nth(int index) {
    const std::vector<int> all = ids();
    if (index < 0 || static_cast<std::size_t>(index) >= all.size()) {
        faults_.add("XPLMGetNthPlugin with index " + formatInteger(index) + ", not from 0 to " +
                    formatInteger(static_cast<long long>(all.size()) - 1));
        return kNoPlugin;
    }
    return all[static_cast<std::size_t>(index)];
}

int Plugins::isEnabled(int id) const {
    if (const Plugin* plugin = list_.attached(id)) return plugin->state() == PluginState::Enabled ? 1 : 0;
    for (int i = 0; i < kOtherPluginCount; ++i)
        if (id == kOtherPlugins[i].id) return others_[static_cast<std::size_t>(i)].present ? 1 : 0;
    return 0;
}

}  // namespace orvane_host
