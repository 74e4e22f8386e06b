// The hotkeys of the slots the setup file filled: registered at start-up
// under each door's reference text, taken back at stop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DoorMotion.h"
#include "HotkeyEvents.h"
#include "Orvane_Plugin.h"

// The modifier table's names of the host's key-flag bits are the host's own.
static_assert(int(Orvane_ShiftFlag) == int(xplm_ShiftFlag) && int(Orvane_OptionAltFlag) == int(xplm_OptionAltFlag) &&
                  int(Orvane_ControlFlag) == int(xplm_ControlFlag) && int(Orvane_DownFlag) == int(xplm_DownFlag) &&
                  int(Orvane_UpFlag) == int(xplm_UpFlag),
              "the modifier table's flags are the host's key flags");

XPLMHotKeyID Orvane_HotKey[Orvane_DoorCount];
// The reference texts live here for as long as their hotkeys are registered:
// the host keeps the pointer and hands it back to the callback.
char Orvane_TempBuffer[Orvane_DoorCount][Orvane_TextSize];

// The reference text is the door index, "00" to "06", read as the C library's
// atoi reads a number.
void Orvane_HotKeyCallback(void* inRefcon) {
    const int door = atoi((const char*)inRefcon);
    if (door >= 0 && door < Orvane_DoorCount) Orvane_ToggleDoor(Orvane_DoorStates.Door[door]);
}

void Orvane_GetHotKeyValues(int inSlot, char* outKeyName, char* outModifiers) {
    char virtualKey = 0;
    XPLMKeyFlags flags = 0;
    char description[512];
    XPLMPluginID owner = XPLM_NO_PLUGIN_ID;
    XPLMGetHotKeyInfo(Orvane_HotKey[inSlot], &virtualKey, &flags, description, &owner);
    const char* name = Orvane_GetHotKeyDescription((unsigned char)virtualKey);
    strcpy(outKeyName, name != NULL ? name : "");
    Orvane_GetHotKeyModifersDescription(flags, outModifiers);
}

// Each with the flags of the key event it fires on (HotkeyEvents.h); then a
// log line for each that gets DOWN added.
void Orvane_RegisterHotKeys() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        Orvane_Hotkey& slot = Orvane_Hotkeys[i];
        if (slot.GetHotKeyActive() == 0) continue;
        Orvane_WriteHotKeyReference(i, Orvane_TempBuffer[i], sizeof(Orvane_TempBuffer[i]));
        Orvane_HotKey[i] = XPLMRegisterHotKey((char)(slot.GetHotKey() & 0xFF),
                                              Orvane_RegisteredHotKeyFlags(slot.GetHotKeyModifier()),
                                              Orvane_TempBuffer[i], Orvane_HotKeyCallback, Orvane_TempBuffer[i]);
    }
    Orvane_LogHotKeyRegistrations();
}

void Orvane_LogHotKeyRegistrations() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        char message[128];
        Orvane_DescribeHotKeyRegistration(Orvane_Hotkeys[i], i, message, sizeof(message));
        if (message[0] != '\0') XPLMDebugString(message);
    }
}

void Orvane_UnregisterHotKeys() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        Orvane_Hotkey& slot = Orvane_Hotkeys[i];
        if (slot.GetHotKeyActive() == 0) continue;
        XPLMUnregisterHotKey(Orvane_HotKey[i]);
        Orvane_ClearHotkeySlot(slot);
    }
}
