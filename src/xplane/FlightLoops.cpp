// The nine flight loops start-up registers: the announcement, the watcher
// and each door's step callback (Orvane_Plugin.h).
#include "Orvane_Plugin.h"

// The announcement and the watcher first, a second after start-up; the doors
// a hundredth of a second after it.
void Orvane_RegisterFlightLoops() {
    XPLMRegisterFlightLoopCallback(OrvaneLoopCB, 1.0f, NULL);
    XPLMRegisterFlightLoopCallback(OrvaneLoopCB2, 1.0f, NULL);
    for (XPLMFlightLoop_f loop : Orvane_DoorLoops) XPLMRegisterFlightLoopCallback(loop, Orvane_DoorFirstInterval, NULL);
}

void Orvane_UnregisterFlightLoops() {
    for (XPLMFlightLoop_f loop : Orvane_DoorLoops) XPLMUnregisterFlightLoopCallback(loop, NULL);
    XPLMUnregisterFlightLoopCallback(OrvaneLoopCB, NULL);
    XPLMUnregisterFlightLoopCallback(OrvaneLoopCB2, NULL);
}
