// Key combinations in the setup file's words ("SHIFT+CONTROL+F5"), by the
// plug-in's own key and modifier tables.
#ifndef ORVANE_SIM_KEYS_H
#define ORVANE_SIM_KEYS_H

#include <string>

namespace orvane_sim {

// Modifier names, then the key name (or a key code 0xNN), joined by '+'.
bool parseKeyCombination(const std::string& text, unsigned char* key, int* flags, std::string* error);
// "SHIFT+CONTROL+F5"; a key without a name is written 0xNN.
std::string describeKeyCombination(unsigned char key, int flags);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_KEYS_H
