// A plug-in without XPluginDisable: the host must refuse it and name the
// missing entry point.
#include <cstring>

#include "Orvane_XPLM.h"

ORVANE_EXPORT int XPluginStart(char* outName, char* outSig, char* outDesc) {
    std::strcpy(outName, "NoDisable");
    std::strcpy(outSig, "orvane.tests.nodisable");
    std::strcpy(outDesc, "lacks an entry point");
    return 1;
}

ORVANE_EXPORT void XPluginStop(void) {}
ORVANE_EXPORT int XPluginEnable(void) { return 1; }
ORVANE_EXPORT void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
