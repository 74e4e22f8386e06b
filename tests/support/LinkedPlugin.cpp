#include "LinkedPlugin.h"

#include <cstring>

#include "Orvane_Internal.h"

void ResetPluginToLoadState() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        const Orvane_DoorVars& door = Orvane_Doors[i];
        *door.TransitTime = 0.0f;
        *door.TransitData = 0;
        *door.LoopEnabled = 0;
        *door.Mode = 0;
        *door.TransitToggle = 0;
        *door.TransitCarry = -1.0f;
        Orvane_Hotkeys[i] = Orvane_Hotkey();
        Orvane_HotKey[i] = nullptr;
        memset(Orvane_TempBuffer[i], 0, sizeof(Orvane_TempBuffer[i]));
    }
    for (int i = 0; i < Orvane_CommandCount; ++i) gOrvane_Commands[i] = nullptr;
    Orvane_MissileDoorState = 2;
    gOrvane_LoopEnabled = 0;
    memset(Orvane_PluginINIFile, 0, sizeof(Orvane_PluginINIFile));
    gDR_Orvane_MissileArmed = gDR_Orvane_RocketArmed = gDR_Orvane_BombArmed = nullptr;
    gMissileDoorTransitDataRef = gRocketDoorTransitDataRef = gBombDoorTransitDataRef = nullptr;
    gRampDoorTransitDataRef = gDoor1TransitDataRef = gDoor2TransitDataRef = gDoor3TransitDataRef = nullptr;
}

orvane_host::PluginEntryPoints LinkedPluginEntryPoints() {
    orvane_host::PluginEntryPoints entry;
    entry.start = XPluginStart;
    entry.stop = XPluginStop;
    entry.enable = XPluginEnable;
    entry.disable = XPluginDisable;
    entry.receiveMessage = XPluginReceiveMessage;
    return entry;
}
