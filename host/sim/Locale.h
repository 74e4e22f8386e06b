// The C library's locale of the process, which the plug-in shares with the
// program that loads it, as it shares X-Plane's: a scenario can put it in a
// locale unlike C (a decimal comma, Latin-1 letters) to show that the
// plug-in reads its setup file the same whatever the user's language.
#ifndef ORVANE_SIM_LOCALE_H
#define ORVANE_SIM_LOCALE_H

#include <string>

namespace orvane_sim {

// decimalComma: a German locale in Latin-1 (its name differs by platform);
// otherwise "C". false with a message when this machine has no such locale.
bool setProcessLocale(bool decimalComma, std::string* error);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_LOCALE_H
