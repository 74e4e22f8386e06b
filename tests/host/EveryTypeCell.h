// A dataref of every type at once for the host's tests, each accessor
// recording its call ("i" a read of the int, "I" a write, "vi", "VI"...).
// Its array accessors keep to the rules X-Plane's pages give array datarefs:
// NULL values ask for the size, the count copied is returned, and nothing
// is read or written past the end.
#ifndef ORVANE_TESTS_EVERYTYPECELL_H
#define ORVANE_TESTS_EVERYTYPECELL_H

#include <string>
#include <vector>

#include "XplmMore.h"

namespace every_type {

struct Cell {
    int i = 1;
    float f = 2.5f;
    double d = 3.25;
    int vi[3] = {4, 5, 6};
    float vf[2] = {7.5f, 8.5f};
    char b[4] = {'a', 'b', 'c', 'd'};
    std::vector<std::string> calls;
};
inline Cell gCell;

inline int readI(void*) { return gCell.calls.push_back("i"), gCell.i; }
inline void writeI(void*, int v) { gCell.calls.push_back("I"), gCell.i = v; }
inline float readF(void*) { return gCell.calls.push_back("f"), gCell.f; }
inline void writeF(void*, float v) { gCell.calls.push_back("F"), gCell.f = v; }
inline double readD(void*) { return gCell.calls.push_back("d"), gCell.d; }
inline void writeD(void*, double v) { gCell.calls.push_back("D"), gCell.d = v; }
template <typename T, int Size>
int readArray(T (&array)[Size], T* out, int offset, int max) {
    if (!out) return Size;
    int n = 0;
    for (int i = offset; i >= 0 && i < Size && n < max; ++i) out[n++] = array[i];
    return n;
}
template <typename T, int Size>
void writeArray(T (&array)[Size], const T* in, int offset, int count) {
    for (int i = 0; in && i < count && offset + i >= 0 && offset + i < Size; ++i) array[offset + i] = in[i];
}
inline int readVI(void*, int* out, int offset, int max) {
    return gCell.calls.push_back("vi"), readArray(gCell.vi, out, offset, max);
}
inline void writeVI(void*, int* in, int offset, int count) {
    gCell.calls.push_back("VI"), writeArray(gCell.vi, in, offset, count);
}
inline int readVF(void*, float* out, int offset, int max) {
    return gCell.calls.push_back("vf"), readArray(gCell.vf, out, offset, max);
}
inline void writeVF(void*, float* in, int offset, int count) {
    gCell.calls.push_back("VF"), writeArray(gCell.vf, in, offset, count);
}
inline int readB(void*, void* out, int offset, int max) {
    return gCell.calls.push_back("b"), readArray(gCell.b, static_cast<char*>(out), offset, max);
}
inline void writeB(void*, void* in, int offset, int count) {
    gCell.calls.push_back("B"), writeArray(gCell.b, static_cast<const char*>(in), offset, count);
}

constexpr int kAllTypes =
    xplmType_Int | xplmType_Float | xplmType_Double | xplmType_IntArray | xplmType_FloatArray | xplmType_Data;

// Registered as the plug-in whose code runs, with the types given.
inline XPLMDataRef registerCell(const char* name, int types, int writable) {
    return XPLMRegisterDataAccessor(name, types, writable, readI, writeI, readF, writeF, readD, writeD, readVI, writeVI,
                                    readVF, writeVF, readB, writeB, nullptr, nullptr);
}

}  // namespace every_type

#endif  // ORVANE_TESTS_EVERYTYPECELL_H
