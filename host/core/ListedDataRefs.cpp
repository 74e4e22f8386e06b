// The datarefs of X-Plane's list hold plain values of their types, read and
// written through accessors of the host's own, as X-Plane's are: a scalar,
// or an array read and written from an offset (NULL values ask for its
// size, as X-Plane documents; what lies past its end is neither read nor
// written). A double reads as a float too, as X-Plane's doubles do.
#include <algorithm>
#include <cstring>

#include "DataRefs.h"

namespace orvane_host {

namespace {

ListedValue& valueOf(void* refcon) { return *static_cast<ListedValue*>(refcon); }

int readInt(void* refcon) { return valueOf(refcon).ints[0]; }
void writeInt(void* refcon, int value) { valueOf(refcon).ints[0] = value; }

float readFloat(void* refcon) {
    const ListedValue& v = valueOf(refcon);
    return v.type == kTypeFloat ? v.floats[0] : static_cast<float>(v.number);
}
void writeFloat(void* refcon, float value) {
    ListedValue& v = valueOf(refcon);
    if (v.type == kTypeFloat) v.floats[0] = value;
    else v.number = value;
}

double readDouble(void* refcon) { return valueOf(refcon).number; }
void writeDouble(void* refcon, double value) { valueOf(refcon).number = value; }

// How many elements from `offset` a read or write of `count` reaches.
int span(const ListedValue& v, int offset, int count) {
    if (offset < 0 || count <= 0 || offset >= v.size) return 0;
    return std::min(count, v.size - offset);
}

template <typename T>
int readElements(const std::vector<T>& from, const ListedValue& v, T* out, int offset, int max) {
    if (!out) return v.size;
    const int n = span(v, offset, max);
    if (n > 0) std::memcpy(out, from.data() + offset, sizeof(T) * static_cast<std::size_t>(n));
    return n;
}

template <typename T>
void writeElements(std::vector<T>& to, const ListedValue& v, const T* in, int offset, int count) {
    const int n = in ? span(v, offset, count) : 0;
    if (n > 0) std::memcpy(to.data() + offset, in, sizeof(T) * static_cast<std::size_t>(n));
}

// The array accessors of each element type, over its vector of the value;
// the byte arrays' take the caller's values as void*, as X-Plane's do.
template <typename T, std::vector<T> ListedValue::*Elements, typename Values>
int readArray(void* refcon, Values out, int offset, int max) {
    ListedValue& v = valueOf(refcon);
    return readElements(v.*Elements, v, static_cast<T*>(out), offset, max);
}
template <typename T, std::vector<T> ListedValue::*Elements, typename Values>
void writeArray(void* refcon, Values in, int offset, int count) {
    ListedValue& v = valueOf(refcon);
    writeElements(v.*Elements, v, static_cast<const T*>(in), offset, count);
}
constexpr GetIntArrayFn readInts = readArray<int, &ListedValue::ints, int*>;
constexpr SetIntArrayFn writeInts = writeArray<int, &ListedValue::ints, int*>;
constexpr GetFloatArrayFn readFloats = readArray<float, &ListedValue::floats, float*>;
constexpr SetFloatArrayFn writeFloats = writeArray<float, &ListedValue::floats, float*>;
constexpr GetDataFn readBytes = readArray<unsigned char, &ListedValue::bytes, void*>;
constexpr SetDataFn writeBytes = writeArray<unsigned char, &ListedValue::bytes, void*>;

}  // namespace

DataAccessors listedAccessors(ListedValue& value, bool writable) {
    DataAccessors a;
    a.type = value.type;
    a.writable = writable;
    a.readRefcon = a.writeRefcon = &value;
    // The simulator writes read-only ones too: the accessors are there, and
    // a plug-in's write is refused before it reaches them.
    switch (value.type) {
    case kTypeInt:
        a.readInt = readInt;
        a.writeInt = writeInt;
        break;
    case kTypeFloat:
        a.readFloat = readFloat;
        a.writeFloat = writeFloat;
        break;
    case kTypeFloat | kTypeDouble:
        a.readFloat = readFloat;
        a.writeFloat = writeFloat;
        a.readDouble = readDouble;
        a.writeDouble = writeDouble;
        break;
    case kTypeIntArray:
        a.readIntArray = readInts;
        a.writeIntArray = writeInts;
        break;
    case kTypeFloatArray:
        a.readFloatArray = readFloats;
        a.writeFloatArray = writeFloats;
        break;
    case kTypeData:
        a.readData = readBytes;
        a.writeData = writeBytes;
        break;
    default:
        break;
    }
    return a;
}

}  // namespace orvane_host
