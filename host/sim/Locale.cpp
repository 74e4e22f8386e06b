#include "Locale.h"

#include <clocale>

namespace orvane_sim {

bool setProcessLocale(bool decimalComma, std::string* error) {
    if (!decimalComma) {
        std::setlocale(LC_ALL, "C");
        return true;
    }
    // Linux names it by language, country and character set (a test build
    // makes it with localedef and names its folder in LOCPATH); Windows by
    // language, country and code page.
    static const char* const kNames[] = {"de_DE.ISO-8859-1", "de_DE.iso88591", "de_DE@euro", "German_Germany.1252"};
    for (const char* name : kNames) {
        // A locale that does not write numbers with a comma is not the one asked for.
        if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') return true;
    }
    std::setlocale(LC_ALL, "C");
    *error = "this machine has no German Latin-1 locale (de_DE.ISO-8859-1, German_Germany.1252) for 'locale decimal-comma'";
    return false;
}

}  // namespace orvane_sim
