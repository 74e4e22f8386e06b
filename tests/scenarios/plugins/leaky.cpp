// A plug-in that leaves a flight loop and a hotkey registered after
// XPluginStop, for the host's hygiene report to find.
#include <cstring>

#include "Orvane_XPLM.h"

static float LeakyLoop(float, float, int, void*) { return 1.0f; }
static void LeakyKey(void*) {}

ORVANE_EXPORT int XPluginStart(char* outName, char* outSig, char* outDesc) {
    std::strcpy(outName, "Leaky");
    std::strcpy(outSig, "orvane.tests.leaky");
    std::strcpy(outDesc, "leaves registrations behind");
    XPLMRegisterFlightLoopCallback(LeakyLoop, 1.0f, nullptr);
    XPLMRegisterHotKey(0x4C, xplm_ShiftFlag, "leaky key", LeakyKey, nullptr);
    return 1;
}

ORVANE_EXPORT void XPluginStop(void) {}
ORVANE_EXPORT int XPluginEnable(void) { return 1; }
ORVANE_EXPORT void XPluginDisable(void) {}
ORVANE_EXPORT void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
