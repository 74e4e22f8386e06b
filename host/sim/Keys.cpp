#include "Keys.h"

#include <vector>

#include "Format.h"
#include "Numbers.h"
#include "KeyTables.h"
#include "LineReader.h"

namespace orvane_sim {

namespace {

// The setup file's names are upper case, and its reader upper-cases what an
// author writes; a scenario's must be written so: "ctrl" is CONTROL as well.
std::string didYouMean(const std::string& name, const char* (*suggest)(const char*)) {
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const char* suggestion = suggest(upper.c_str());
    return suggestion != nullptr ? std::string("; did you mean ") + suggestion + "?" : std::string();
}

}  // namespace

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
            *error = "a modifier name (SHIFT, ALT, CONTROL, DOWN or UP) before '+', not '" + names[i] + "'" +
                     didYouMean(names[i], Orvane_SuggestModifierName);
            return false;
        }
        *flags |= found;
    }
    const std::string& last = names.back();
    if (last.size() == 4 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X')) {
        const int high = hexValue(last[2]), low = hexValue(last[3]);
        if (high < 0 || low < 0) {
            *error = "two hex digits in the key code 0xNN, not '" + last + "'";
            return false;
        }
        *key = static_cast<unsigned char>(high * 16 + low);
        return true;
    }
    for (int k = 0; k < Orvane_HotKeyCount; ++k) {
        if (last == Orvane_HotKeys[k].Name) {
            *key = static_cast<unsigned char>(Orvane_HotKeys[k].Code);
            return true;
        }
    }
    *error = "a key name of the setup file (F5, R, NUMPAD0, ...) or a key code 0xNN at the end, not '" + last + "'" +
             didYouMean(last, Orvane_SuggestKeyName);
    return false;
}

std::string describeKeyCombination(unsigned char key, int flags) {
    char modifiers[Orvane_TextSize];
    Orvane_GetHotKeyModifersDescription(flags, modifiers);
    const std::string out = modifiers[0] != '\0' ? std::string(modifiers) + "+" : std::string();
    const char* name = Orvane_GetHotKeyDescription(key);
    return out + (name != nullptr ? std::string(name) : orvane_host::formatHex(key));
}

}  // namespace orvane_sim
