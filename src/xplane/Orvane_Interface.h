// The interface the plug-in has always had: each door's state, callbacks
// and handles under a name of its own, Orvane_RampDoorTransitTime,
// RampDoorTransitLoopCB, GetRampDoorTransitDataCallback,
// gRampDoorTransitDataRef and so on. The code works on the door table, its
// state by door index (Orvane_DoorStates) and the callbacks and handles by
// door index (Orvane_Plugin.h); each name here is one door's entry of those,
// the same variable or function, not a copy. Only here are the seven doors
// written out one by one.
#ifndef ORVANE_INTERFACE_H
#define ORVANE_INTERFACE_H

#include "Orvane_Plugin.h"

// The doors' step callbacks.
inline constexpr auto& MissileDoorTransitLoopCB = Orvane_DoorLoop<Orvane_MissileDoor>;
inline constexpr auto& RocketDoorTransitLoopCB = Orvane_DoorLoop<Orvane_RocketDoor>;
inline constexpr auto& BombDoorTransitLoopCB = Orvane_DoorLoop<Orvane_BombDoor>;
inline constexpr auto& RampDoorTransitLoopCB = Orvane_DoorLoop<Orvane_RampDoor>;
inline constexpr auto& Door1TransitLoopCB = Orvane_DoorLoop<Orvane_Door1>;
inline constexpr auto& Door2TransitLoopCB = Orvane_DoorLoop<Orvane_Door2>;
inline constexpr auto& Door3TransitLoopCB = Orvane_DoorLoop<Orvane_Door3>;

// The door datarefs' read callbacks.
inline constexpr auto& GetMissileDoorTransitDataCallback = Orvane_DoorReader<Orvane_MissileDoor>;
inline constexpr auto& GetRocketDoorTransitDataCallback = Orvane_DoorReader<Orvane_RocketDoor>;
inline constexpr auto& GetBombDoorTransitDataCallback = Orvane_DoorReader<Orvane_BombDoor>;
inline constexpr auto& GetRampDoorTransitDataCallback = Orvane_DoorReader<Orvane_RampDoor>;
inline constexpr auto& GetDoor1TransitDataCallback = Orvane_DoorReader<Orvane_Door1>;
inline constexpr auto& GetDoor2TransitDataCallback = Orvane_DoorReader<Orvane_Door2>;
inline constexpr auto& GetDoor3TransitDataCallback = Orvane_DoorReader<Orvane_Door3>;

// The door datarefs' handles.
inline XPLMDataRef& gMissileDoorTransitDataRef = Orvane_DoorDataRefs[Orvane_MissileDoor];
inline XPLMDataRef& gRocketDoorTransitDataRef = Orvane_DoorDataRefs[Orvane_RocketDoor];
inline XPLMDataRef& gBombDoorTransitDataRef = Orvane_DoorDataRefs[Orvane_BombDoor];
inline XPLMDataRef& gRampDoorTransitDataRef = Orvane_DoorDataRefs[Orvane_RampDoor];
inline XPLMDataRef& gDoor1TransitDataRef = Orvane_DoorDataRefs[Orvane_Door1];
inline XPLMDataRef& gDoor2TransitDataRef = Orvane_DoorDataRefs[Orvane_Door2];
inline XPLMDataRef& gDoor3TransitDataRef = Orvane_DoorDataRefs[Orvane_Door3];

// The weapon doors' weapon-armed datarefs' handles.
inline XPLMDataRef& gDR_Orvane_MissileArmed = Orvane_ArmedDataRefs[Orvane_MissileDoor];
inline XPLMDataRef& gDR_Orvane_RocketArmed = Orvane_ArmedDataRefs[Orvane_RocketDoor];
inline XPLMDataRef& gDR_Orvane_BombArmed = Orvane_ArmedDataRefs[Orvane_BombDoor];

// Each door's state: transit time, step value, moving flag, direction,
// toggle; and the missile door's arming state.
#define ORVANE_NAME_DOOR_STATE(NAME, door)                                                       \
    inline float& Orvane_##NAME##TransitTime = Orvane_DoorStates.Door[door].TransitTime;         \
    inline int& Orvane_##NAME##TransitData = Orvane_DoorStates.Door[door].TransitData;           \
    inline int& Orvane_##NAME##LoopEnabled = Orvane_DoorStates.Door[door].LoopEnabled;           \
    inline int& Orvane_##NAME##Mode = Orvane_DoorStates.Door[door].Mode;                         \
    inline int& Orvane_##NAME##TransitToggle = Orvane_DoorStates.Door[door].TransitToggle;
ORVANE_NAME_DOOR_STATE(MissileDoor, Orvane_MissileDoor)
ORVANE_NAME_DOOR_STATE(RocketDoor, Orvane_RocketDoor)
ORVANE_NAME_DOOR_STATE(BombDoor, Orvane_BombDoor)
ORVANE_NAME_DOOR_STATE(RampDoor, Orvane_RampDoor)
ORVANE_NAME_DOOR_STATE(Door1, Orvane_Door1)
ORVANE_NAME_DOOR_STATE(Door2, Orvane_Door2)
ORVANE_NAME_DOOR_STATE(Door3, Orvane_Door3)
#undef ORVANE_NAME_DOOR_STATE
inline int& Orvane_MissileDoorState = Orvane_DoorStates.Door[Orvane_MissileDoor].ArmingState;

#endif  // ORVANE_INTERFACE_H
