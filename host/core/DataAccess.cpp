// The typed reads and writes of datarefs, as a plug-in calls them
// (XPLMGetDataf ... XPLMSetDatab, XPLMGetDataRefTypes, XPLMIsDataRefGood).
// A dataref registered with several types is read and written through each
// type's own accessor; a type it lacks reads 0 and writes nothing, a fault
// of the calling plug-in. The accessors run as the plug-in that registered
// the dataref.
#include <string>

#include "DataRefs.h"

namespace orvane_host {

namespace {

// "int", "int, float", "float array": a dataref's types for people.
std::string typeNames(int type) {
    static const struct {
        int bit;
        const char* name;
    } kNames[] = {{kTypeInt, "int"},           {kTypeFloat, "float"},         {kTypeDouble, "double"},
                  {kTypeFloatArray, "float array"}, {kTypeIntArray, "int array"}, {kTypeData, "data"}};
    std::string out;
    for (const auto& n : kNames)
        if (type & n.bit) out += (out.empty() ? "" : ", ") + std::string(n.name);
    return out.empty() ? "of no type" : out;
}

// The simulator's int values carry no accessors: their type is int.
int typeOf(const DataRefInfo& ref) {
    return ref.owner == DataRefOwner::Host && ref.accessors.type == 0 ? kTypeInt : ref.accessors.type;
}

}  // namespace

DataRefInfo* DataRefs::reach(void* handle, const char* operation) {
    if (!handle) return nullptr;
    DataRefInfo* ref = byHandle(handle);
    if (!ref) {
        faults_.add(std::string(operation) + " with an unknown dataref handle");
        return nullptr;
    }
    return liveForCaller(*ref) ? ref : nullptr;
}

// Live, and not orphaned for the caller: a plug-in's dataref is orphaned for
// every plug-in but its own while its plug-in is disabled.
bool DataRefs::liveForCaller(const DataRefInfo& ref) const {
    if (ref.state != DataRefState::Live) return false;
    return ref.owner != DataRefOwner::Plugin || ref.plugin == context_.current() || context_.enabled(ref.plugin);
}

// X-Plane documents both as doing nothing: a read of a type the dataref
// lacks gives 0 and leaves the caller's memory alone, a write of one or to
// a read-only dataref writes nothing.
void DataRefs::faultWrongType(const DataRefInfo& ref, const char* operation, const char* kind, bool write) {
    faults_.tolerated(std::string(operation) + " for " + ref.name + ", which has no " + kind + (write ? " writer" : " reader") +
                " (it is " + typeNames(typeOf(ref)) + ")" + (write ? "; nothing written" : "; reads 0"));
}

namespace {

// The simulator's ints say it themselves; every other dataref by its accessors.
bool writableByPlugins(const DataRefInfo& ref) {
    return ref.owner == DataRefOwner::Host && ref.accessors.type == 0 ? ref.pluginWritable : ref.accessors.writable;
}

}  // namespace

bool DataRefs::mayWrite(const DataRefInfo& ref, const char* operation) {
    const bool writable = writableByPlugins(ref);
    if (!writable) faults_.tolerated(std::string(operation) + " for " + ref.name + ", which is read-only; refused");
    return writable;
}

int DataRefs::types(void* handle) {
    const DataRefInfo* ref = reach(handle, "XPLMGetDataRefTypes");
    return ref ? typeOf(*ref) : 0;
}

int DataRefs::isGood(void* handle) {
    // Only asks: an unknown handle is an answer, not a fault.
    const DataRefInfo* ref = handle ? byHandle(handle) : nullptr;
    return ref && liveForCaller(*ref) ? 1 : 0;
}

// Only asks, as isGood: 1 for a live dataref a plug-in's write reaches.
int DataRefs::canWrite(void* handle) {
    const DataRefInfo* ref = handle ? byHandle(handle) : nullptr;
    return ref && liveForCaller(*ref) && writableByPlugins(*ref) ? 1 : 0;
}

template <typename Fn, typename... Args>
auto DataRefs::readAs(void* handle, const char* operation, int type, const char* kind, Fn DataAccessors::*field,
                      Args... args) -> decltype(std::declval<Fn>()(nullptr, args...)) {
    using Result = decltype(std::declval<Fn>()(nullptr, args...));
    const DataRefInfo* ref = reach(handle, operation);
    if (!ref) return Result();
    const Fn read = ref->accessors.*field;
    if (!(ref->accessors.type & type) || !read) {
        faultWrongType(*ref, operation, kind, false);
        return Result();
    }
    // The simulator's accessors are its own, and run as the caller.
    if (ref->owner == DataRefOwner::Host) return read(ref->accessors.readRefcon, args...);
    CallContext::Scope scope(context_, accessorCall(*ref, CallKind::Reader, type));
    return read(ref->accessors.readRefcon, args...);
}

// The simulator's writable ints are written by setInt; its other writable
// datarefs (X-Plane's listed ones) through their accessors, as the caller.
template <typename Fn, typename... Args>
void DataRefs::writeAs(void* handle, const char* operation, int type, const char* kind, Fn DataAccessors::*field,
                       Args... args) {
    DataRefInfo* ref = reach(handle, operation);
    if (!ref || !mayWrite(*ref, operation)) return;
    const Fn write = ref->accessors.*field;
    if (!(ref->accessors.type & type) || !write) {
        faultWrongType(*ref, operation, kind, true);
        return;
    }
    if (ref->owner == DataRefOwner::Host) {
        write(ref->accessors.writeRefcon, args...);
        return;
    }
    CallContext::Scope scope(context_, accessorCall(*ref, CallKind::Writer, type));
    write(ref->accessors.writeRefcon, args...);
}

float DataRefs::getFloat(void* handle) {
    return readAs(handle, "XPLMGetDataf", kTypeFloat, "float", &DataAccessors::readFloat);
}

double DataRefs::getDouble(void* handle) {
    return readAs(handle, "XPLMGetDatad", kTypeDouble, "double", &DataAccessors::readDouble);
}

// The array reads hand the accessor what the plug-in gave: NULL values ask
// for the array's size, as X-Plane documents; the counts are the accessor's.
int DataRefs::getIntArray(void* handle, int* values, int offset, int max) {
    return readAs(handle, "XPLMGetDatavi", kTypeIntArray, "int array", &DataAccessors::readIntArray, values, offset, max);
}

int DataRefs::getFloatArray(void* handle, float* values, int offset, int max) {
    return readAs(handle, "XPLMGetDatavf", kTypeFloatArray, "float array", &DataAccessors::readFloatArray, values,
                  offset, max);
}

int DataRefs::getData(void* handle, void* values, int offset, int max) {
    return readAs(handle, "XPLMGetDatab", kTypeData, "data", &DataAccessors::readData, values, offset, max);
}

void DataRefs::setInt(void* handle, int value) {
    if (DataRefInfo* ref = handle ? byHandle(handle) : nullptr) {
        if (ref->owner == DataRefOwner::Host && ref->accessors.type == 0) {
            if (reach(handle, "XPLMSetDatai") && mayWrite(*ref, "XPLMSetDatai")) ref->hostValue = value;
            return;
        }
    }
    writeAs(handle, "XPLMSetDatai", kTypeInt, "int", &DataAccessors::writeInt, value);
}

void DataRefs::setFloat(void* handle, float value) {
    writeAs(handle, "XPLMSetDataf", kTypeFloat, "float", &DataAccessors::writeFloat, value);
}

void DataRefs::setDouble(void* handle, double value) {
    writeAs(handle, "XPLMSetDatad", kTypeDouble, "double", &DataAccessors::writeDouble, value);
}

void DataRefs::setIntArray(void* handle, int* values, int offset, int count) {
    writeAs(handle, "XPLMSetDatavi", kTypeIntArray, "int array", &DataAccessors::writeIntArray, values, offset, count);
}

void DataRefs::setFloatArray(void* handle, float* values, int offset, int count) {
    writeAs(handle, "XPLMSetDatavf", kTypeFloatArray, "float array", &DataAccessors::writeFloatArray, values, offset,
            count);
}

void DataRefs::setData(void* handle, void* values, int offset, int count) {
    writeAs(handle, "XPLMSetDatab", kTypeData, "data", &DataAccessors::writeData, values, offset, count);
}

}  // namespace orvane_host

// ---------------------------------------------------------------- By name, for a scenario

namespace orvane_host {

namespace {

// A whole number an int holds (a byte's range is the caller's).
bool isWhole(double value) {
    return value >= -2147483648.0 && value <= 2147483647.0 && value == static_cast<double>(static_cast<int>(value));
}

}  // namespace

// The dataref a scenario names, made from X-Plane's list if it is listed,
// marked as used; nullptr, with `out` saying so, for none.
DataRefInfo* DataRefs::reachForScenario(const std::string& name, DataRefValue* out) {
    DataRefInfo* ref = reachByName(name);
    if (!ref || ref->state == DataRefState::Unregistered) {
        out->message = "no dataref named " + name;
        return nullptr;
    }
    out->exists = true;
    ref->used = true;
    return ref;
}

DataRefValue DataRefs::readValue(const std::string& name, int element) {
    DataRefValue out;
    DataRefInfo* ref = reachForScenario(name, &out);
    if (!ref) return out;
    if (ref->state == DataRefState::Orphaned) {
        out.orphaned = true;
        out.message = name + " belongs to a plug-in that was unloaded";
        return out;
    }
    const int type = typeOf(*ref);
    const bool array = (type & (kTypeIntArray | kTypeFloatArray | kTypeData)) != 0;
    const bool scalar = (type & (kTypeInt | kTypeFloat | kTypeDouble)) != 0;
    if (element < 0 && !scalar) {
        out.message = name + " is " + typeNames(type) + ": name an element, " + name + "[0]";
        return out;
    }
    if (element >= 0 && !array) {
        out.message = name + " is " + typeNames(type) + ", no array";
        return out;
    }
    // The value as the simulator sees it: its plug-in's reader, also while
    // that plug-in is disabled.
    if (ref->owner == DataRefOwner::Plugin) {
        CallContext::Scope scope(context_, accessorCall(*ref, CallKind::Reader, type));
        readElement(*ref, type, element, &out);
    } else {
        readElement(*ref, type, element, &out);
    }
    return out;
}

void DataRefs::readElement(const DataRefInfo& ref, int type, int element, DataRefValue* result) {
    DataRefValue& out = *result;
    const std::string& name = ref.name;
    const DataAccessors& a = ref.accessors;
    if (ref.owner == DataRefOwner::Host && a.type == 0) {
        out.value = ref.hostValue;
    } else if (element < 0) {
        if ((type & kTypeInt) && a.readInt) {
            out.value = a.readInt(a.readRefcon);
        } else if ((type & kTypeDouble) && a.readDouble) {
            out.value = a.readDouble(a.readRefcon);
            out.whole = false;
        } else if ((type & kTypeFloat) && a.readFloat) {
            out.value = a.readFloat(a.readRefcon);
            out.whole = false;
        } else {
            out.message = name + " has no reader";
            return;
        }
    } else {
        int got = 0;
        if ((type & kTypeIntArray) && a.readIntArray) {
            int v = 0;
            got = a.readIntArray(a.readRefcon, &v, element, 1);
            out.value = v;
        } else if ((type & kTypeFloatArray) && a.readFloatArray) {
            float v = 0.0f;
            got = a.readFloatArray(a.readRefcon, &v, element, 1);
            out.value = v;
            out.whole = false;
        } else if ((type & kTypeData) && a.readData) {
            unsigned char v = 0;
            got = a.readData(a.readRefcon, &v, element, 1);
            out.value = v;
        }
        if (got != 1) {
            out.message = name + " has no element " + std::to_string(element);
            return;
        }
    }
    out.readable = true;
}

DataRefValue DataRefs::writeValue(const std::string& name, int element, double value) {
    DataRefValue out;
    DataRefInfo* ref = reachForScenario(name, &out);
    if (!ref) return out;
    const DataAccessors& a = ref->accessors;
    const int type = typeOf(*ref);
    if (ref->owner == DataRefOwner::Plugin && ref->state == DataRefState::Orphaned) {
        out.message = name + " belongs to a plug-in that was unloaded";
    } else if (ref->owner == DataRefOwner::Plugin && !a.writable) {
        out.message = name + " is read-only";
    } else if (ref->owner == DataRefOwner::Host && a.type != 0 && !ref->listed) {
        out.message = name + " follows the simulated clock";
    } else if ((element >= 0) != ((type & (kTypeIntArray | kTypeFloatArray | kTypeData)) != 0)) {
        out.message = name + " is " + typeNames(type) + (element >= 0 ? ", no array" : ": name an element, " + name + "[0]");
    } else if ((type & (kTypeInt | kTypeIntArray | kTypeData)) && !(type & (kTypeFloat | kTypeFloatArray)) &&
               !isWhole(value)) {
        out.message = name + " is " + typeNames(type) + ": a whole number that fits in 32 bits";
    } else if (ref->owner == DataRefOwner::Host && a.type == 0) {
        ref->hostValue = static_cast<int>(value);
        out.readable = true;
    } else if (ref->owner == DataRefOwner::Plugin) {
        CallContext::Scope scope(context_, accessorCall(*ref, CallKind::Writer, type));
        writeElement(*ref, type, element, value, &out);
    } else {
        writeElement(*ref, type, element, value, &out);
    }
    if (out.readable) out.value = value;
    return out;
}

void DataRefs::writeElement(const DataRefInfo& ref, int type, int element, double value, DataRefValue* result) {
    DataRefValue& out = *result;
    const DataAccessors& a = ref.accessors;
    out.readable = true;
    if (element < 0 && (type & kTypeInt) && a.writeInt) {
        a.writeInt(a.writeRefcon, static_cast<int>(value));
    } else if (element < 0 && (type & kTypeDouble) && a.writeDouble) {
        a.writeDouble(a.writeRefcon, value);
    } else if (element < 0 && (type & kTypeFloat) && a.writeFloat) {
        a.writeFloat(a.writeRefcon, static_cast<float>(value));
    } else if (element >= 0 && (type & kTypeIntArray) && a.writeIntArray) {
        int v = static_cast<int>(value);
        a.writeIntArray(a.writeRefcon, &v, element, 1);
    } else if (element >= 0 && (type & kTypeFloatArray) && a.writeFloatArray) {
        float v = static_cast<float>(value);
        a.writeFloatArray(a.writeRefcon, &v, element, 1);
    } else if (element >= 0 && (type & kTypeData) && a.writeData) {
        unsigned char v = static_cast<unsigned char>(value);
        a.writeData(a.writeRefcon, &v, element, 1);
    } else {
        out.readable = false;
        out.message = ref.name + " has no writer of its type";
    }
}

DataRefValue DataRefs::writeText(const std::string& name, const std::string& text) {
    DataRefValue out;
    DataRefInfo* ref = reachForScenario(name, &out);
    if (!ref) return out;
    const DataAccessors& a = ref->accessors;
    if (!(typeOf(*ref) & kTypeData) || !a.writeData || !a.readData) {
        out.message = name + " is " + typeNames(typeOf(*ref)) + ", no byte array for a text";
        return out;
    }
    if (ref->owner == DataRefOwner::Plugin && (!a.writable || ref->state != DataRefState::Live)) {
        out.message = name + (a.writable ? " belongs to a plug-in that was unloaded" : " is read-only");
        return out;
    }
    // The text, then zeros to the array's end: a C string, as X-Plane's are.
    const auto write = [&a, &text] {
        std::vector<unsigned char> bytes(text.begin(), text.end());
        const int size = a.readData(a.readRefcon, nullptr, 0, 0);
        if (size > static_cast<int>(bytes.size())) bytes.resize(static_cast<std::size_t>(size), 0);
        a.writeData(a.writeRefcon, bytes.data(), 0, static_cast<int>(bytes.size()));
    };
    if (ref->owner == DataRefOwner::Plugin) {
        CallContext::Scope scope(context_, accessorCall(*ref, CallKind::Writer, kTypeData));
        write();
    } else {
        write();
    }
    out.readable = true;
    return out;
}

}  // namespace orvane_host
