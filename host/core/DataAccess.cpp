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

bool DataRefs::mayWrite(const DataRefInfo& ref, const char* operation) {
    const bool writable = ref.owner == DataRefOwner::Host ? ref.accessors.type == 0 && ref.pluginWritable
                                                          : ref.accessors.writable;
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

// The simulator's writable datarefs are ints (setInt): the other writes
// reach plug-in datarefs only.
template <typename Fn, typename... Args>
void DataRefs::writeAs(void* handle, const char* operation, int type, const char* kind, Fn DataAccessors::*field,
                       Args... args) {
    DataRefInfo* ref = reach(handle, operation);
    if (!ref || !mayWrite(*ref, operation)) return;
    const Fn write = ref->accessors.*field;
    if (ref->owner == DataRefOwner::Host || !(ref->accessors.type & type) || !write) {
        faultWrongType(*ref, operation, kind, true);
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
