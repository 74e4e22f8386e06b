#include "HotKeys.h"

#include <algorithm>
#include <cstring>

#include "Buffers.h"
#include "Format.h"
#include "Handles.h"

namespace orvane_host {

void HotKeys::reset() {
    refuse_ = false;
    nextSeq_ = 1;
    dropAll();
}

void HotKeys::dropAll() {
    byOrder_.clear();
    seqByHandle_.clear();
}

void HotKeys::dropOwnedBy(int plugin) {
    for (auto it = byOrder_.begin(); it != byOrder_.end();) {
        if (it->second.owner != plugin) {
            ++it;
            continue;
        }
        seqByHandle_.erase(it->second.handle);
        it = byOrder_.erase(it);
    }
}

void* HotKeys::registerHotKey(char key, int flags, const char* description, HotKeyFn callback, void* refcon) {
    if (refuse_) return nullptr;
    const std::uint64_t seq = nextSeq_++;
    HotKeyInfo& hotKey = byOrder_[seq];
    hotKey.handle = newHandle();
    // The key arrives as a plain char, negative for keys from 0x80 up.
    hotKey.key = static_cast<unsigned char>(key);
    hotKey.flags = flags;
    hotKey.description = description ? description : "";
    hotKey.callback = callback;
    hotKey.refcon = refcon;
    hotKey.owner = context_.current();
    seqByHandle_[hotKey.handle] = seq;
    if (!callback) faults_.add("XPLMRegisterHotKey with a null callback (key " + formatHex(hotKey.key) + ")");
    return hotKey.handle;
}

void HotKeys::unregisterHotKey(void* handle) {
    if (!handle && refuse_) return;
    auto it = seqByHandle_.find(handle);
    if (it == seqByHandle_.end()) {
        faults_.add("XPLMUnregisterHotKey with an unknown hotkey handle");
        return;
    }
    // A plug-in can only unregister its own hotkeys, as X-Plane's page says.
    const HotKeyInfo& hotKey = byOrder_.at(it->second);
    if (hotKey.owner != context_.current()) {
        faults_.add("XPLMUnregisterHotKey for the hotkey \"" + hotKey.description + "\" of plug-in " +
                    formatInteger(hotKey.owner) + ": a plug-in can only unregister its own; refused");
        return;
    }
    byOrder_.erase(it->second);
    seqByHandle_.erase(it);
}

void HotKeys::info(void* handle, char* outKey, int* outFlags, char* outDescription, int* outPlugin) {
    auto it = seqByHandle_.find(handle);
    const HotKeyInfo* hotKey = it == seqByHandle_.end() ? nullptr : &byOrder_.at(it->second);
    if (!hotKey) faults_.add("XPLMGetHotKeyInfo with an unknown hotkey handle");
    if (outKey) *outKey = hotKey ? static_cast<char>(hotKey->key) : '\0';
    if (outFlags) *outFlags = hotKey ? hotKey->flags : 0;
    copyToBuffer(hotKey ? hotKey->description : std::string(), outDescription, kHotKeyDescriptionBufferSize);
    if (outPlugin) *outPlugin = hotKey ? hotKey->owner : kNoPlugin;
}

int HotKeys::press(unsigned char key, int flags, std::vector<std::string>* fired) {
    std::vector<std::uint64_t> order;
    // A plug-in that is not enabled is called back for none of its hotkeys.
    for (const auto& entry : byOrder_)
        if (entry.second.key == key && entry.second.flags == flags && context_.runs(entry.second.owner))
            order.push_back(entry.first);
    int count = 0;
    for (std::uint64_t seq : order) {
        auto it = byOrder_.find(seq);
        if (it == byOrder_.end() || !it->second.callback) continue;  // unregistered by an earlier one
        ++count;
        if (fired) fired->push_back(it->second.description);
        // Its own copy: the callback may unregister the hotkey.
        const std::string description = it->second.description;
        Call call;
        call.kind = CallKind::HotKey;
        call.plugin = it->second.owner;
        call.text = description.c_str();
        CallContext::Scope scope(context_, call);
        it->second.callback(it->second.refcon);
    }
    return count;
}

std::vector<HotKeyInfo> HotKeys::list() const {
    std::vector<HotKeyInfo> out;
    for (const auto& entry : byOrder_) out.push_back(entry.second);
    return out;
}

}  // namespace orvane_host
