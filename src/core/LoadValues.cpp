#include "DoorTable.h"
#include "Orvane_HotkeyClass.h"

void Orvane_ResetToLoadValues() {
    Orvane_DoorStates = Orvane_LoadStates();
    Orvane_ClearHotkeySlots(Orvane_Hotkeys);
}
