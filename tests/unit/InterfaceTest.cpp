// The plug-in's interface of names (Orvane_Interface.h): each door's name
// is that door's entry of the tables the code works on, not another door's
// and not a copy.

#include <gtest/gtest.h>

#include "Orvane_Plugin.h"

namespace {

struct NamedDoor {
    const char* name;
    XPLMFlightLoop_f loop;
    XPLMGetDatai_f reader;
    XPLMDataRef* handle;
    float* transitTime;
    int* transitData;
    int* loopEnabled;
    int* mode;
    int* toggle;
};

#define ORVANE_NAMED_DOOR(NAME)                                                                                  \
    {#NAME, NAME##TransitLoopCB, Get##NAME##TransitDataCallback, &g##NAME##TransitDataRef,                       \
     &Orvane_##NAME##TransitTime, &Orvane_##NAME##TransitData, &Orvane_##NAME##LoopEnabled, &Orvane_##NAME##Mode, \
     &Orvane_##NAME##TransitToggle}

const NamedDoor kNamedDoors[] = {
    ORVANE_NAMED_DOOR(MissileDoor), ORVANE_NAMED_DOOR(RocketDoor), ORVANE_NAMED_DOOR(BombDoor),
    ORVANE_NAMED_DOOR(RampDoor),    ORVANE_NAMED_DOOR(Door1),      ORVANE_NAMED_DOOR(Door2),
    ORVANE_NAMED_DOOR(Door3),
};

TEST(Interface, EachDoorsNamesAreItsOwnEntries) {
    ASSERT_EQ(sizeof kNamedDoors / sizeof kNamedDoors[0], static_cast<std::size_t>(Orvane_DoorCount));
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        const NamedDoor& named = kNamedDoors[door];
        SCOPED_TRACE(named.name);
        Orvane_DoorState& state = Orvane_DoorStates.Door[door];
        EXPECT_EQ(named.loop, Orvane_DoorLoops[door]);
        EXPECT_EQ(named.reader, Orvane_DataRefReaders[door]);
        EXPECT_EQ(named.handle, &Orvane_DoorDataRefs[door]);
        EXPECT_EQ(named.transitTime, &state.TransitTime);
        EXPECT_EQ(named.transitData, &state.TransitData);
        EXPECT_EQ(named.loopEnabled, &state.LoopEnabled);
        EXPECT_EQ(named.mode, &state.Mode);
        EXPECT_EQ(named.toggle, &state.TransitToggle);
    }
    EXPECT_EQ(&Orvane_MissileDoorState, &Orvane_DoorStates.Door[Orvane_MissileDoor].ArmingState);
    EXPECT_EQ(&gDR_Orvane_MissileArmed, &Orvane_ArmedDataRefs[Orvane_MissileDoor]);
    EXPECT_EQ(&gDR_Orvane_RocketArmed, &Orvane_ArmedDataRefs[Orvane_RocketDoor]);
    EXPECT_EQ(&gDR_Orvane_BombArmed, &Orvane_ArmedDataRefs[Orvane_BombDoor]);
}

// The callbacks made from the door index act on their own door.
TEST(Interface, EachDoorsCallbacksActOnItsDoor) {
    for (int door = 0; door < Orvane_DoorCount; ++door) Orvane_DoorStates.Door[door].TransitData = 10 + door;
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        SCOPED_TRACE(kNamedDoors[door].name);
        EXPECT_EQ(Orvane_DataRefReaders[door](nullptr), 10 + door);
        Orvane_DoorStates.Door[door].TransitTime = 0.25f + static_cast<float>(door);
        Orvane_DoorStates.Door[door].LoopEnabled = 1;
        Orvane_DoorStates.Door[door].Mode = 0;
        EXPECT_FLOAT_EQ(Orvane_DoorLoops[door](0.0f, 0.0f, 0, nullptr), 0.25f + static_cast<float>(door));
        for (int other = 0; other < Orvane_DoorCount; ++other) {
            EXPECT_EQ(Orvane_DoorStates.Door[other].TransitData, 10 + other + (other <= door ? 1 : 0)) << other;
        }
    }
}

}  // namespace
