#include "DataRefs.h"

#include <algorithm>

#include "Format.h"

namespace orvane_host {

const char* const kSimulatorDataRefs[] = {
    "sim/cockpit/weapons/missiles_armed",
    "sim/cockpit/weapons/rockets_armed",
    "sim/cockpit/weapons/bombs_armed",
};
const int kSimulatorDataRefCount = sizeof kSimulatorDataRefs / sizeof kSimulatorDataRefs[0];

void DataRefs::reset() {
    refs_.clear();
    listedValues_.clear();
    missed_.clear();
    refsBySlot_.clear();
    slots_.clear();
    readers_.clear();
    readerData_ = nullptr;
    readerCount_ = 0;
    ++generation_;
    refuse_ = false;
    firstHandle_ = nextHandleNumber();
    firstAddress_ = kHandleBase + firstHandle_ * kHandleStep;
    // The weapons' switches, which plug-ins may set as the cockpit's do.
    for (const char* name : kSimulatorDataRefs) {
        defineInt(name, 0);
        setPluginWritable(name, true);
    }
}

// By the handle's number, as a read finds it. A handle this table did not
// issue (another host's, or anything else) falls on no slot or an empty one.
DataRefInfo* DataRefs::byHandle(void* handle) {
    const std::uintptr_t n = handleNumber(handle);
    if (n < firstHandle_ || n - firstHandle_ >= refsBySlot_.size()) return nullptr;
    return refsBySlot_[n - firstHandle_];
}

// The map's nodes never move and no dataref is ever removed from it, so the
// slot's pointer (and a host value's reader's) stays good for the life of
// the table.
void DataRefs::index(DataRefInfo& ref) {
    const std::uintptr_t slot = handleNumber(ref.handle) - firstHandle_;
    if (slot >= refsBySlot_.size()) {
        refsBySlot_.resize(slot + 1, nullptr);
        slots_.resize(slot + 1, Slot{this, nullptr});
        readers_.resize(slot + 1, Reader{readUnknown, this});
        readerData_ = readers_.data();
        readerCount_ = readers_.size();
    }
    refsBySlot_[slot] = &ref;
    slots_[slot].ref = &ref;
    updateReader(ref);
}

namespace {

int readHostValue(void* value) { return *static_cast<const int*>(value); }
int readZero(void*) { return 0; }

}  // namespace

void DataRefs::updateReader(const DataRefInfo& ref) {
    ++generation_;
    const std::uintptr_t slot = handleNumber(ref.handle) - firstHandle_;
    Reader& reader = readers_[slot];
    const bool hasInt = (ref.accessors.type & kTypeInt) && ref.accessors.readInt;
    if (ref.owner == DataRefOwner::Host && ref.accessors.type == 0) {
        reader.read = readHostValue;
        reader.refcon = const_cast<int*>(&ref.hostValue);
    } else if (ref.state != DataRefState::Live) {
        reader.read = readZero;
        reader.refcon = nullptr;
    } else if (!hasInt) {
        reader.read = readWrongType;
        reader.refcon = &slots_[slot];
    } else if (ref.owner == DataRefOwner::Plugin && context_.several()) {
        // Another plug-in's reader runs as its plug-in, and not at all
        // while that plug-in is disabled.
        reader.read = readAsOwner;
        reader.refcon = &slots_[slot];
    } else {
        // One plug-in attached: every caller is that plug-in or the
        // simulator, so the reader is called straight.
        reader.read = ref.accessors.readInt;
        reader.refcon = ref.accessors.readRefcon;
    }
}

void DataRefs::refreshReaders() {
    for (const auto& entry : refs_) updateReader(entry.second);
}

int DataRefs::readAsOwner(void* slot) {
    const Slot& s = *static_cast<const Slot*>(slot);
    const DataRefInfo& ref = *s.ref;
    CallContext& context = s.table->context_;
    if (context.current() != ref.plugin && !context.enabled(ref.plugin)) return 0;
    CallContext::Scope scope(context, accessorCall(ref, CallKind::Reader, kTypeInt));
    return ref.accessors.readInt(ref.accessors.readRefcon);
}

Call accessorCall(const DataRefInfo& ref, CallKind kind, int type) {
    Call call;
    call.kind = kind;
    call.plugin = ref.plugin;
    call.number = type;
    call.text = ref.name.c_str();
    return call;
}

int DataRefs::readWrongType(void* slot) {
    const Slot& s = *static_cast<const Slot*>(slot);
    s.table->faultWrongType(*s.ref, "XPLMGetDatai", "int", false);
    return 0;
}

int DataRefs::peekSlow(void* handle) {
    DataRefInfo* ref = byHandle(handle);
    if (!ref || ref->owner != DataRefOwner::Plugin || ref->state != DataRefState::Live ||
        !(ref->accessors.type & kTypeInt) || !ref->accessors.readInt)
        return getInt(handle);
    CallContext::Scope scope(context_, accessorCall(*ref, CallKind::Reader, kTypeInt));
    return ref->accessors.readInt(ref->accessors.readRefcon);
}

// A null handle reads 0, as X-Plane's XPLMGetDatai does: what a plug-in
// gets from a failed look-up.
int DataRefs::unknownHandle(void* handle) {
    if (handle) faultUnknownRead();
    return 0;
}

int DataRefs::readUnknown(void* table) {
    static_cast<DataRefs*>(table)->faultUnknownRead();
    return 0;
}

void DataRefs::faultUnknownRead() { faults_.add("XPLMGetDatai with an unknown dataref handle"); }

void* DataRefs::find(const char* name) {
    if (!name || refuse_) return nullptr;
    void* handle = lookUp(name);
    if (!handle && std::find(missed_.begin(), missed_.end(), name) == missed_.end()) missed_.push_back(name);
    return handle;
}

void* DataRefs::lookUp(const std::string& name) {
    DataRefInfo* ref = reachByName(name);
    if (!ref || ref->state == DataRefState::Unregistered) return nullptr;
    ref->used = true;
    return ref->handle;
}

DataRefInfo* DataRefs::reachByName(const std::string& name) {
    auto it = refs_.find(name);
    if (it != refs_.end()) return &it->second;
    const ListedDataRef* listed = lists_ ? lists_->dataref(name) : nullptr;
    return listed ? &addListed(*listed) : nullptr;
}

DataRefInfo& DataRefs::addListed(const ListedDataRef& listed) {
    ListedValue& value = listedValues_.emplace_back();
    value.type = listed.type;
    value.size = listed.size;
    const std::size_t size = static_cast<std::size_t>(listed.size);
    if (listed.type & (kTypeInt | kTypeIntArray)) value.ints.assign(size, 0);
    if (listed.type == kTypeFloat || listed.type == kTypeFloatArray) value.floats.assign(size, 0.0f);
    if (listed.type == kTypeData) value.bytes.assign(size, 0);
    DataRefInfo& ref = addHost(listed.name);
    ref.accessors = listedAccessors(value, listed.writable);
    ref.listed = &value;
    ref.listedType = listed.typeText;
    index(ref);
    return ref;
}

bool DataRefs::known(const std::string& name) const {
    auto it = refs_.find(name);
    if (it == refs_.end()) return lists_ && lists_->dataref(name);
    return it->second.state != DataRefState::Unregistered;
}

void* DataRefs::registerAccessor(const char* name, const DataAccessors& accessors) {
    if (refuse_) return nullptr;
    if (!name || !*name) {
        faults_.add("XPLMRegisterDataAccessor without a name; ignored");
        return nullptr;
    }
    const int owner = context_.current();
    // A name of X-Plane's list is the simulator's dataref.
    if (lists_ && lists_->dataref(name)) reachByName(name);
    auto it = refs_.find(name);
    if (it != refs_.end()) {
        DataRefInfo& ref = it->second;
        if (ref.owner == DataRefOwner::Host) {
            faults_.add(std::string("XPLMRegisterDataAccessor for the simulator's own dataref ") + name + "; refused");
            return nullptr;
        }
        if (ref.state == DataRefState::Live && ref.plugin != owner && context_.attached(ref.plugin)) {
            faults_.add(std::string("XPLMRegisterDataAccessor for ") + name + ", which plug-in " +
                        formatInteger(ref.plugin) + " has registered; refused");
            return nullptr;
        }
        // The same name again (a restart, or a reload after an unload, or
        // another plug-in taking up an orphaned dataref) keeps its handle
        // and takes the new accessors.
        ref.accessors = accessors;
        ref.state = DataRefState::Live;
        ref.plugin = owner;
        updateReader(ref);
        return ref.handle;
    }
    DataRefInfo& ref = refs_[name];
    ref.name = name;
    ref.handle = newHandle();
    ref.owner = DataRefOwner::Plugin;
    ref.state = DataRefState::Live;
    ref.plugin = owner;
    ref.accessors = accessors;
    index(ref);
    return ref.handle;
}

void DataRefs::unregisterAccessor(void* handle) {
    DataRefInfo* ref = byHandle(handle);
    if (!ref) {
        faults_.add("XPLMUnregisterDataAccessor with an unknown dataref handle");
        return;
    }
    if (ref->owner == DataRefOwner::Host) {
        faults_.add("XPLMUnregisterDataAccessor for the simulator's own dataref " + ref->name + "; refused");
        return;
    }
    if (ref->state == DataRefState::Unregistered) {
        faults_.add("XPLMUnregisterDataAccessor for " + ref->name + ", already unregistered");
        return;
    }
    if (ref->state == DataRefState::Live && ref->plugin != context_.current() && context_.attached(ref->plugin)) {
        faults_.add("XPLMUnregisterDataAccessor for " + ref->name + ", which plug-in " + formatInteger(ref->plugin) +
                    " registered; refused");
        return;
    }
    ref->state = DataRefState::Unregistered;
    ref->accessors = DataAccessors{};
    updateReader(*ref);
}

void DataRefs::defineInt(const std::string& name, int value) {
    auto it = refs_.find(name);
    if (it != refs_.end()) {
        if (it->second.owner == DataRefOwner::Host && it->second.accessors.type == 0) {
            it->second.hostValue = value;
            it->second.used = true;
        } else {
            faults_.add("defineInt for " + name + ", which is no int of the simulator's; use writeInt");
        }
        return;
    }
    DataRefInfo& ref = addHost(name);
    ref.hostValue = value;
    index(ref);
}

DataRefInfo& DataRefs::addHost(const std::string& name) {
    DataRefInfo& ref = refs_[name];
    ref.name = name;
    ref.handle = newHandle();
    ref.owner = DataRefOwner::Host;
    return ref;
}

void DataRefs::defineComputed(const std::string& name, const DataAccessors& accessors) {
    if (refs_.count(name)) {
        faults_.add("defineComputed for " + name + ", which is already known");
        return;
    }
    DataRefInfo& ref = addHost(name);
    ref.accessors = accessors;
    ref.accessors.writable = false;
    index(ref);
}

void DataRefs::setPluginWritable(const std::string& name, bool writable) {
    auto it = refs_.find(name);
    if (it != refs_.end() && it->second.owner == DataRefOwner::Host) it->second.pluginWritable = writable;
}

DataRefRead DataRefs::readInt(const std::string& name) {
    DataRefRead out;
    auto it = refs_.find(name);
    if (it == refs_.end() || it->second.state == DataRefState::Unregistered) {
        out.message = "no dataref named " + name;
        return out;
    }
    const DataRefInfo& ref = it->second;
    out.exists = true;
    if (ref.owner == DataRefOwner::Host && ref.accessors.type == 0) {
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
    if (ref.owner == DataRefOwner::Host) {
        out.value = ref.accessors.readInt(ref.accessors.readRefcon);
        return out;
    }
    CallContext::Scope scope(context_, accessorCall(ref, CallKind::Reader, kTypeInt));
    out.value = ref.accessors.readInt(ref.accessors.readRefcon);
    return out;
}

WriteResult DataRefs::writeInt(const std::string& name, int value) {
    WriteResult out;
    auto it = refs_.find(name);
    if (it == refs_.end() || it->second.state == DataRefState::Unregistered) {
        out.message = "no dataref named " + name;
        return out;
    }
    DataRefInfo& ref = it->second;
    if (ref.owner == DataRefOwner::Host && ref.accessors.type == 0) {
        ref.hostValue = value;
        ref.used = true;
        out.ok = true;
        return out;
    }
    if (ref.owner == DataRefOwner::Host) {
        out.message = name + " follows the simulated clock";
    } else if (ref.state == DataRefState::Orphaned) {
        out.message = name + " belongs to a plug-in that was unloaded";
    } else if (!ref.accessors.writable) {
        out.message = name + " is read-only";
    } else if (!(ref.accessors.type & kTypeInt) || !ref.accessors.writeInt) {
        out.message = name + " has no int writer";
    } else {
        CallContext::Scope scope(context_, accessorCall(ref, CallKind::Writer, kTypeInt));
        ref.accessors.writeInt(ref.accessors.writeRefcon, value);
        out.ok = true;
    }
    return out;
}

void DataRefs::orphanPluginDataRefs() { orphan(kAnyPlugin); }

void DataRefs::orphanOwnedBy(int plugin) { orphan(plugin); }

void DataRefs::orphan(int plugin) {
    for (auto& entry : refs_) {
        DataRefInfo& ref = entry.second;
        if (ref.owner != DataRefOwner::Plugin || ref.state != DataRefState::Live) continue;
        if (plugin != kAnyPlugin && ref.plugin != plugin) continue;
        ref.state = DataRefState::Orphaned;
        ref.accessors = DataAccessors{};
        updateReader(ref);
    }
}

std::vector<DataRefInfo> DataRefs::list() const {
    std::vector<DataRefInfo> out;
    for (const auto& entry : refs_) out.push_back(entry.second);
    return out;
}

}  // namespace orvane_host
