// Numbers, times, doors and keys in the words every output of orvane-sim
// and orvane-check shares. Nothing here loads a plug-in, so the checker
// links it without the runner.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Orvane_Internal.h"
#include "Sim.h"

namespace orvane_sim {

namespace {

std::string digits(unsigned long long n) {
    std::string out;
    do {
        out.insert(out.begin(), static_cast<char>('0' + n % 10));
        n /= 10;
    } while (n != 0);
    return out;
}

}  // namespace

// ---------------------------------------------------------------- Formatting

std::string formatDecimal(double value, int decimals) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const long long n = std::llround(value * static_cast<double>(scale));
    const unsigned long long magnitude = n < 0 ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
    std::string out = n < 0 ? "-" : "";
    out += digits(magnitude / static_cast<unsigned long long>(scale));
    if (decimals <= 0) return out;
    std::string fraction = digits(magnitude % static_cast<unsigned long long>(scale));
    fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) out += "." + fraction;
    return out;
}

std::string formatSeconds(double seconds) {
    const long long ms = std::llround(seconds * 1000.0);
    const unsigned long long magnitude = ms < 0 ? static_cast<unsigned long long>(-ms) : static_cast<unsigned long long>(ms);
    std::string fraction = digits(magnitude % 1000);
    fraction.insert(0, 3 - fraction.size(), '0');
    return (ms < 0 ? "-" : "") + digits(magnitude / 1000) + "." + fraction;
}

// ---------------------------------------------------------------- Doors and keys

int doorCount() { return Orvane_DoorCount; }

const char* doorDataRef(int door) { return Orvane_DataRefNames[door]; }

namespace {

// The doors in the words of the scenarios and of the explanations.
struct DoorWords {
    const char* shortName;
    const char* label;
};
const DoorWords kDoorWords[Orvane_DoorCount] = {
    {"missile", "missile door"}, {"rocket", "rocket door"}, {"bomb", "bomb door"}, {"ramp", "ramp door"},
    {"door1", "door 1"},         {"door2", "door 2"},       {"door3", "door 3"},
};

}  // namespace

const char* doorShortName(int door) { return kDoorWords[door].shortName; }

const char* doorLabel(int door) { return kDoorWords[door].label; }

bool parseKeyCombination(const std::string& text, unsigned char* key, int* flags, std::string* error) {
    std::vector<std::string> names;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t plus = text.find('+', begin);
        names.push_back(text.substr(begin, plus == std::string::npos ? std::string::npos : plus - begin));
        if (plus == std::string::npos) break;
        begin = plus + 1;
    }
    *flags = 0;
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        int found = -1;
        for (int m = 0; m < Orvane_HotKeyModifierCount; ++m)
            if (names[i] == Orvane_HotKeyModifiers[m].Name) found = Orvane_HotKeyModifiers[m].Code;
        if (found < 0) {
            *error = "a modifier name (SHIFT, ALT, CONTROL, DOWN or UP) before '+', not '" + names[i] + "'";
            return false;
        }
        *flags |= found;
    }
    const std::string& last = names.back();
    if (last.size() == 4 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
        *key = static_cast<unsigned char>(std::strtoul(last.c_str() + 2, nullptr, 16));
        return true;
    }
    for (int k = 0; k < Orvane_HotKeyCount; ++k) {
        if (last == Orvane_HotKeys[k].Name) {
            *key = static_cast<unsigned char>(Orvane_HotKeys[k].Code);
            return true;
        }
    }
    *error = "a key name of the setup file (F5, R, NUMPAD0, ...) or a key code 0xNN at the end, not '" + last + "'";
    return false;
}

std::string describeKeyCombination(unsigned char key, int flags) {
    std::string out;
    for (int m = 0; m < Orvane_HotKeyModifierCount; ++m)
        if (flags & Orvane_HotKeyModifiers[m].Code) out += std::string(Orvane_HotKeyModifiers[m].Name) + "+";
    for (int k = 0; k < Orvane_HotKeyCount; ++k)
        if (Orvane_HotKeys[k].Code == key) return out + Orvane_HotKeys[k].Name;
    static const char kHex[] = "0123456789ABCDEF";
    return out + "0x" + kHex[key >> 4] + kHex[key & 15];
}

}  // namespace orvane_sim
