// The five entry points: the plug-in's identity, the order in which start-up
// wires the doors to the host and stop takes it back, and the messages the
// plug-in acts on.
#include <cstdint>
#include <cstring>

#include "Orvane_Identity.h"
#include "Orvane_Plugin.h"
#include "Orvane_Version.h"

static const char Orvane_PluginName[] = ORVANE_PLUGIN_NAME;
static const char Orvane_PluginSignature[] = ORVANE_PLUGIN_SIGNATURE;
static const char Orvane_PluginDescription[] =
    "Orvane V" ORVANE_VERSION " - seven animated doors for the Kestrine aircraft, by the Orvane developers";

ORVANE_EXPORT int XPluginStart(char* outName, char* outSig, char* outDesc) {
    strcpy(outName, Orvane_PluginName);
    strcpy(outSig, Orvane_PluginSignature);
    strcpy(outDesc, Orvane_PluginDescription);

    Orvane_FormSetupFilePath();
    Orvane_GetSetupFileValues();
    Orvane_FindWeaponDataRefs();
    Orvane_RegisterDataRefs();
    Orvane_RegisterFlightLoops();
    Orvane_RegisterHotKeys();
    Orvane_RegisterCommands();

    Orvane_SettleDoors(Orvane_DoorStates);
    gOrvane_LoopEnabled = 0;
    return 1;
}

ORVANE_EXPORT void XPluginStop(void) {
    Orvane_UnregisterHotKeys();
    Orvane_UnregisterCommands();
    Orvane_UnregisterFlightLoops();
}

ORVANE_EXPORT int XPluginEnable(void) { return 1; }

ORVANE_EXPORT void XPluginDisable(void) {}

// The watcher starts on X-Plane's notice that the user's aircraft (index 0)
// has been loaded, or that it has been placed at an airport, which starts
// every flight: a plug-in that X-Plane loads with the aircraft itself may
// never hear of the aircraft's loading. Other senders are not X-Plane.
ORVANE_EXPORT void XPluginReceiveMessage(XPLMPluginID inFromWho, int inMessage, void* inParam) {
    if (inFromWho != XPLM_PLUGIN_XPLANE) return;
    if ((inMessage == XPLM_MSG_PLANE_LOADED && (intptr_t)inParam == 0) || inMessage == XPLM_MSG_AIRPORT_LOADED) {
        gOrvane_LoopEnabled = 1;
    }
}
