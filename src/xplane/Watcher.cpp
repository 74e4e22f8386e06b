// The weapon-arming watcher: once the user's aircraft is loaded, a door whose
// weapon the simulator reports armed is commanded open, by the rule of its
// row of the door table.
#include "DoorMotion.h"
#include "Orvane_Plugin.h"

int gOrvane_LoopEnabled = 0;

XPLMDataRef Orvane_ArmedDataRefs[Orvane_DoorCount];

void Orvane_FindWeaponDataRefs() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        if (Orvane_DoorTable[i].ArmedDataRef != NULL) Orvane_ArmedDataRefs[i] = XPLMFindDataRef(Orvane_DoorTable[i].ArmedDataRef);
    }
}

// A door held open is commanded open at every poll while its weapon is
// armed; a door opened once per closing has its weapon's dataref read only
// while it is armable. Door by door in door order, each compiled with its
// row: the poll comes ten times a second, and doors without a weapon cost
// nothing.
template <int Door>
static inline void Orvane_WatchDoor() {
    constexpr const Orvane_DoorRow& row = Orvane_DoorTable[Door];
    if constexpr (row.WhenArmed != Orvane_NoWeapon) {
        Orvane_DoorState& door = Orvane_DoorStates.Door[Door];
        if (Orvane_WatchesWeapon(row, door) && XPLMGetDatai(Orvane_ArmedDataRefs[Door]) != 0) {
            Orvane_OpenForWeapon(row, door);
        }
    }
    if constexpr (Door + 1 < Orvane_DoorCount) Orvane_WatchDoor<Door + 1>();
}

void CheckDataRefs() { Orvane_WatchDoor<0>(); }

float OrvaneLoopCB2(float, float, int, void*) {
    if (gOrvane_LoopEnabled != 0) CheckDataRefs();
    return 0.1f;
}
