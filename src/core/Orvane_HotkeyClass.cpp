#include "Orvane_HotkeyClass.h"

#include <cstdio>
#include <cstring>

Orvane_Hotkey::Orvane_Hotkey() : HotKey(0), HotKeyModifier(0), HotKeyActive(0) {}

Orvane_Hotkey Orvane_Hotkeys[Orvane_DoorCount];

void Orvane_WriteHotKeyReference(int inDoor, char* outText, int inSize) { snprintf(outText, (size_t)inSize, "%02d", inDoor); }

int Orvane_DoorOfHotKeyReference(const char* inText) {
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        char reference[8];
        Orvane_WriteHotKeyReference(door, reference, sizeof(reference));
        if (strcmp(inText, reference) == 0) return door;
    }
    return -1;
}
