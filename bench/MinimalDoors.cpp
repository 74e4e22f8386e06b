// A file of its own, like the plug-in's callbacks, so that nothing about the
// doors is known where the frame calls them.
#include "MinimalDoors.h"

namespace orvane_bench {
namespace minimal {

Door gDoors[kDoors];
int gMissileState = 2;
int gAircraftLoaded = 0;
XPLMDataRef gArmed[3] = {nullptr, nullptr, nullptr};

namespace {

const char* const kArmedNames[3] = {
    "sim/cockpit/weapons/missiles_armed",
    "sim/cockpit/weapons/rockets_armed",
    "sim/cockpit/weapons/bombs_armed",
};
const char* const kDataRefNames[kDoors] = {
    "kestrine/doors/missile_door_transit", "kestrine/doors/rocket_door_transit", "kestrine/doors/bomb_door_transit",
    "kestrine/doors/ramp_door_transit",    "kestrine/doors/door1_transit",      "kestrine/doors/door2_transit",
    "kestrine/doors/door3_transit",
};

// The dataref browsers hear the door datarefs' names once, a second after start.
float AnnounceLoop(float, float, int, void*) {
    const XPLMPluginID editor = XPLMFindPluginBySignature("xplanesdk.examples.DataRefEditor");
    const XPLMPluginID tool = XPLMFindPluginBySignature("com.leecbaker.datareftool");
    for (const char* name : kDataRefNames) {
        if (editor != XPLM_NO_PLUGIN_ID) XPLMSendMessageToPlugin(editor, 0x01000000, (void*)name);
        if (tool != XPLM_NO_PLUGIN_ID && tool != editor) XPLMSendMessageToPlugin(tool, 0x01000000, (void*)name);
    }
    return 0.0f;
}

}  // namespace

float DoorLoop(float elapsed, float, int, void* refcon) {
    Door& door = *static_cast<Door*>(refcon);
    if (!door.moving) return door.transit;
    int steps = 1;
    if (door.carry < 0.0f) {
        door.carry = 0.0f;
    } else if (door.transit > 0.0f && elapsed > 0.0f) {
        const float due = door.carry + elapsed;
        const float whole = due / door.transit + 0.001f;
        door.carry = 0.0f;
        if (whole >= 1.0f) {
            steps = whole < 99.0f ? (int)whole : 99;
            const float left = due - (float)steps * door.transit;
            if (left > 0.0f) door.carry = left;
        }
    }
    if (door.opening) {
        door.value += steps;
        if (door.value < 99) return door.transit;
        door.value = 99;
        if (&door == &gDoors[kMissile] && gMissileState == 1) gMissileState = 0;
    } else {
        door.value -= steps;
        if (door.value > 0) return door.transit;
        door.value = 0;
        if (&door == &gDoors[kMissile]) gMissileState = 2;
    }
    door.moving = 0;
    door.carry = -1.0f;
    return door.transit;
}

void Command(Door& door, int open) {
    door.opening = open;
    door.moving = 1;
}

void PressKey(Door& door) { Command(door, !door.opening); }

float WatcherLoop(float, float, int, void*) {
    if (gAircraftLoaded) {
        if (gMissileState == 2 && XPLMGetDatai(gArmed[0]) != 0) {
            Command(gDoors[kMissile], 1);
            gMissileState = 1;
        }
        if (XPLMGetDatai(gArmed[1]) != 0) Command(gDoors[kRocket], 1);
        if (XPLMGetDatai(gArmed[2]) != 0) Command(gDoors[kBomb], 1);
    }
    return 0.1f;
}

void Reset(const float (&transitTimes)[kDoors], bool aircraftLoaded) {
    for (int i = 0; i < kDoors; ++i) {
        gDoors[i] = Door{};
        gDoors[i].transit = transitTimes[i];
    }
    gMissileState = 2;
    gAircraftLoaded = aircraftLoaded ? 1 : 0;
    for (int i = 0; i < 3; ++i) gArmed[i] = XPLMFindDataRef(kArmedNames[i]);
}

void Register() {
    XPLMRegisterFlightLoopCallback(AnnounceLoop, 1.0f, nullptr);
    XPLMRegisterFlightLoopCallback(WatcherLoop, 1.0f, nullptr);
    for (Door& door : gDoors) XPLMRegisterFlightLoopCallback(DoorLoop, 0.01f, &door);
}

void Unregister() {
    XPLMUnregisterFlightLoopCallback(AnnounceLoop, nullptr);
    XPLMUnregisterFlightLoopCallback(WatcherLoop, nullptr);
    for (Door& door : gDoors) XPLMUnregisterFlightLoopCallback(DoorLoop, &door);
}

}  // namespace minimal
}  // namespace orvane_bench
