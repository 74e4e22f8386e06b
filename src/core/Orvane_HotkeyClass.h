// One hotkey slot: the key, modifiers and whether the setup file gave the
// door a hotkey at all. Only active slots are registered with the host.
#ifndef ORVANE_HOTKEYCLASS_H
#define ORVANE_HOTKEYCLASS_H

#include "DoorTable.h"

class Orvane_Hotkey {
public:
    Orvane_Hotkey();

    int GetHotKey() { return HotKey; }
    int GetHotKeyModifier() { return HotKeyModifier; }
    int GetHotKeyActive() { return HotKeyActive; }

    void SetHotKey(int inHotKey) { HotKey = inHotKey; }
    void SetHotKeyModifier(int inHotKeyModifier) { HotKeyModifier = inHotKeyModifier; }
    void SetHotKeyActive(int inHotKeyActive) { HotKeyActive = inHotKeyActive; }

private:
    int HotKey;
    int HotKeyModifier;
    int HotKeyActive;
};

// The slots, by door index. Constructed when the library loads, before any
// entry point runs; the setup file fills them at each start.
extern Orvane_Hotkey Orvane_Hotkeys[Orvane_DoorCount];

// A slot's reference text: its door index in two digits, "00" to "06", under
// which its hotkey is registered, as its description and as the reference
// the host hands back to the hotkey callback.
void Orvane_WriteHotKeyReference(int inDoor, char* outText, int inSize);
// The door whose slot's reference text this is, exactly; -1 for any other text.
int Orvane_DoorOfHotKeyReference(const char* inText);

inline void Orvane_ClearHotkeySlot(Orvane_Hotkey& ioSlot) {
    ioSlot.SetHotKey(0);
    ioSlot.SetHotKeyModifier(0);
    ioSlot.SetHotKeyActive(0);
}

inline void Orvane_ClearHotkeySlots(Orvane_Hotkey ioSlots[Orvane_DoorCount]) {
    for (int i = 0; i < Orvane_DoorCount; ++i) Orvane_ClearHotkeySlot(ioSlots[i]);
}

#endif  // ORVANE_HOTKEYCLASS_H
