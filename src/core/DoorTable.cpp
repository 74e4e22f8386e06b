#include "DoorTable.h"

// A command's handler finds its door by the row's own index.
static constexpr bool Orvane_RowsStandAtTheirDoor() {
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        for (int kind = 0; kind < Orvane_CommandKindCount; ++kind) {
            const Orvane_DoorCommand& command = Orvane_DoorTable[door].Commands[kind];
            if (command.Door != door || command.Kind != kind) return false;
        }
    }
    return true;
}
static_assert(Orvane_RowsStandAtTheirDoor(), "each row of the door table stands at its door's index");

Orvane_DoorStateSet Orvane_DoorStates = Orvane_LoadStates();

void Orvane_SettleDoors(Orvane_DoorStateSet& ioDoors) {
    for (Orvane_DoorState& door : ioDoors.Door) {
        door.TransitData = 0;
        door.LoopEnabled = 0;
        door.TransitToggle = 0;
        door.TransitCarry = Orvane_NoCarry;
    }
}
