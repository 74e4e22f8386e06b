// The reference callbacks, in a file of their own like the plug-in's
// callbacks, so that nothing about them is known where they are called.
#include "BenchSetup.h"

namespace orvane_bench {

namespace {
XPLMDataRef gWeaponDataRefs[3] = {nullptr, nullptr, nullptr};
}

float EmptyFlightLoop(float, float, int, void*) { return 0.0f; }

// Only the reads the watcher must make at each call while the aircraft is
// loaded and no weapon is armed.
float ReadsOnlyFlightLoop(float, float, int, void*) {
    int armed = XPLMGetDatai(gWeaponDataRefs[0]);
    armed |= XPLMGetDatai(gWeaponDataRefs[1]);
    armed |= XPLMGetDatai(gWeaponDataRefs[2]);
    asm volatile("" : : "r"(armed));
    return 0.0f;
}

void FindWeaponDataRefs() {
    gWeaponDataRefs[0] = XPLMFindDataRef("sim/cockpit/weapons/missiles_armed");
    gWeaponDataRefs[1] = XPLMFindDataRef("sim/cockpit/weapons/rockets_armed");
    gWeaponDataRefs[2] = XPLMFindDataRef("sim/cockpit/weapons/bombs_armed");
}

Frame gEmptyFrame = {
    {EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop,
     EmptyFlightLoop, EmptyFlightLoop},
    {},
};

Frame gReadsFrame = {
    {ReadsOnlyFlightLoop, EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop,
     EmptyFlightLoop, EmptyFlightLoop},
    {},
};

}  // namespace orvane_bench
