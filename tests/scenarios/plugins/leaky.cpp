// A plug-in that leaves a flight loop and a hotkey registered after
// XPluginStop, for the host's hygiene report to find. Built with
// LEAKY_AS_ORVANE, it gives Orvane's signature: Orvane leaving them.
#include <cstring>

#include "Orvane_XPLM.h"

#if defined(LEAKY_AS_ORVANE)
#include "Orvane_Identity.h"
#define LEAKY_SIGNATURE ORVANE_PLUGIN_SIGNATURE
#else
#define LEAKY_SIGNATURE "orvane.tests.leaky"
#endif

static float LeakyLoop(float, float, int, void*) { return 1.0f; }
static void LeakyKey(void*) {}

ORVANE_EXPORT int XPluginStart(char* outName, char* outSig, char* outDesc) {
    std::strcpy(outName, "Leaky");
    std::strcpy(outSig, LEAKY_SIGNATURE);
    std::strcpy(outDesc, "leaves registrations behind");
    XPLMRegisterFlightLoopCallback(LeakyLoop, 1.0f, nullptr);
    XPLMRegisterHotKey(0x4C, xplm_ShiftFlag, "leaky key", LeakyKey, nullptr);
    return 1;
}

ORVANE_EXPORT void XPluginStop(void) {}
ORVANE_EXPORT int XPluginEnable(void) { return 1; }
ORVANE_EXPORT void XPluginDisable(void) {}
ORVANE_EXPORT void XPluginReceiveMessage(XPLMPluginID, int, void*) {}
