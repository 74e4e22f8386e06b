// Door motion: the step callbacks, and what a key press does to a door.

#include <cstdint>

#include "PluginFixture.h"

namespace {

float Step(int door) { return Orvane_DoorLoops[door](0.0f, 0.0f, 0, nullptr); }

// The command a key press or the arming watcher gives, without either.
void Command(int door, int open) { Orvane_CommandDoor(Orvane_Doors[door], open); }

// A key press on a door, through the same callback the host calls.
void Press(int door) {
    char reference[3] = {'0', (char)('0' + door), '\0'};
    Orvane_HotKeyCallback(reference);
}

class DoorStepTest : public ::testing::TestWithParam<int> {
protected:
    int door() const { return GetParam(); }
    int value() const { return *Orvane_Doors[door()].TransitData; }
    int moving() const { return *Orvane_Doors[door()].LoopEnabled; }
};

TEST_P(DoorStepTest, AFullTravelTakes99StepsEachWay) {
    Command(door(), 1);
    for (int i = 1; i <= 99; ++i) {
        ASSERT_EQ(moving(), 1) << "stopped early, before step " << i;
        Step(door());
        ASSERT_EQ(value(), i);
    }
    EXPECT_EQ(moving(), 0);

    Command(door(), 0);
    for (int i = 98; i >= 0; --i) {
        ASSERT_EQ(moving(), 1) << "stopped early at " << value();
        Step(door());
        ASSERT_EQ(value(), i);
    }
    EXPECT_EQ(moving(), 0);
    Step(door());
    EXPECT_EQ(value(), 0);
}

TEST_P(DoorStepTest, AtRestTheStepValueStaysAndTheTransitTimeComesBack) {
    *Orvane_Doors[door()].TransitTime = 0.25f;
    for (int mode : {0, 1}) {
        *Orvane_Doors[door()].Mode = mode;
        *Orvane_Doors[door()].TransitData = 42;
        EXPECT_FLOAT_EQ(Step(door()), 0.25f);
        EXPECT_EQ(value(), 42);
    }
    *Orvane_Doors[door()].TransitTime = -3.0f;
    EXPECT_FLOAT_EQ(Step(door()), -3.0f) << "a negative transit time goes back to the host as it is";
}

// Two presses between two steps used to carry a door past its end, one step
// further with every such pair. Every travel now ends exactly at 0 or 99.
TEST_P(DoorStepTest, PressPairsBetweenStepsNeverCarryTheDoorPastAnEnd) {
    for (int i = 0; i < 99; ++i) {
        if (i == 0) Press(door());
        Step(door());
    }
    ASSERT_EQ(value(), 99);
    for (int pair = 0; pair < 3; ++pair) {
        Press(door());  // close
        Press(door());  // open again
        Step(door());
        EXPECT_EQ(value(), 99);
        EXPECT_EQ(moving(), 0);
    }
    Press(door());  // close
    for (int i = 0; i < 99; ++i) Step(door());
    ASSERT_EQ(value(), 0);
    for (int pair = 0; pair < 3; ++pair) {
        Press(door());  // open
        Press(door());  // close again
        Step(door());
        EXPECT_EQ(value(), 0);
        EXPECT_EQ(moving(), 0);
    }
    Press(door());
    for (int i = 0; i < 99; ++i) Step(door());
    EXPECT_EQ(value(), 99) << "a later opening still runs the full travel";
}

// Any mix of presses, arming commands and steps keeps the value in 0..99, and
// a door at rest after a travel stands exactly at an end.
TEST_P(DoorStepTest, NoSequenceOfCommandsLeavesZeroTo99) {
    std::uint32_t seed = 12345u + (std::uint32_t)door();
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        switch ((seed >> 24) % 5) {
            case 0: Press(door()); break;
            case 1: Command(door(), 1); break;
            default: Step(door()); break;
        }
        ASSERT_GE(value(), 0);
        ASSERT_LE(value(), 99);
    }
    Press(door());
    for (int i = 0; i < 200; ++i) Step(door());
    EXPECT_EQ(moving(), 0);
    EXPECT_TRUE(value() == 0 || value() == 99) << value();
}

TEST_P(DoorStepTest, APressDuringATravelReversesTheDoorFromWhereItStands) {
    Press(door());
    for (int i = 0; i < 40; ++i) Step(door());
    Press(door());
    EXPECT_EQ(*Orvane_Doors[door()].Mode, 1);
    Step(door());
    EXPECT_EQ(value(), 39);
    for (int i = 0; i < 39; ++i) Step(door());
    EXPECT_EQ(value(), 0);
    EXPECT_EQ(moving(), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryDoor, DoorStepTest, ::testing::Range(0, (int)Orvane_DoorCount));

class MissileArmingStateTest : public PluginTest {
protected:
    // Started, so that the watcher reads the host's weapon datarefs.
    void SetUp() override {
        PluginTest::SetUp();
        startPlugin();
    }
    void travel() {
        for (int i = 0; i < 99; ++i) MissileDoorTransitLoopCB(0, 0, 0, nullptr);
    }
    // One poll of the watcher with the missiles armed.
    void watcherOpens() {
        host.datarefs.defineInt("sim/cockpit/weapons/missiles_armed", 1);
        CheckDataRefs();
        host.datarefs.defineInt("sim/cockpit/weapons/missiles_armed", 0);
    }
};

TEST_F(MissileArmingStateTest, AnOpeningByKeyLeavesTheStateAlone) {
    Press(kMissile);
    travel();
    EXPECT_EQ(Orvane_MissileDoorTransitData, 99);
    EXPECT_EQ(Orvane_MissileDoorState, 2);
}

TEST_F(MissileArmingStateTest, AnOpeningByTheWatcherEndsAtZeroAndAClosingRestoresTwo) {
    watcherOpens();
    ASSERT_EQ(Orvane_MissileDoorState, 1);
    travel();
    EXPECT_EQ(Orvane_MissileDoorState, 0);
    Press(kMissile);  // the watcher left the toggle at 1: this closes
    travel();
    EXPECT_EQ(Orvane_MissileDoorTransitData, 0);
    EXPECT_EQ(Orvane_MissileDoorState, 2);
}

TEST_F(MissileArmingStateTest, AClosingThatEndsWhileTheWatcherOpeningIsUnderWaySetsTwo) {
    watcherOpens();
    ASSERT_EQ(Orvane_MissileDoorState, 1);
    for (int i = 0; i < 10; ++i) MissileDoorTransitLoopCB(0, 0, 0, nullptr);
    Press(kMissile);
    travel();
    EXPECT_EQ(Orvane_MissileDoorTransitData, 0);
    EXPECT_EQ(Orvane_MissileDoorState, 2);
}

TEST_F(MissileArmingStateTest, TwoPressesAtZeroEndTheClosingAtZeroWithStateTwo) {
    Orvane_MissileDoorState = 0;
    Press(kMissile);
    Press(kMissile);
    MissileDoorTransitLoopCB(0, 0, 0, nullptr);
    EXPECT_EQ(Orvane_MissileDoorTransitData, 0);
    EXPECT_EQ(Orvane_MissileDoorState, 2);
}

// Door timing as the host runs the step callbacks.
class DoorTimingTest : public PluginTest {};

TEST_F(DoorTimingTest, AFullTravelTakes99TransitTimesAfterThePress) {
    writeSetupFile("[CONFIG]\nRAMPDOORTRANSITTIME = 0.05\nRAMPDOORHOTKEY = R\n");
    startPlugin();
    host.loops.runFor(1.0);
    pressDoorKey(kRamp);
    host.loops.runFor(4.9);
    EXPECT_EQ(dataRef(kRamp), 98) << "the press takes effect at the door's next call";
    host.loops.runFor(0.1);
    EXPECT_EQ(dataRef(kRamp), 99);
    EXPECT_EQ(Orvane_RampDoorLoopEnabled, 0);
    pressDoorKey(kRamp);
    host.loops.runFor(5.0);
    EXPECT_EQ(dataRef(kRamp), 0);
}

TEST_F(DoorTimingTest, ADoorWithoutTransitTimeNeverMoves) {
    writeSetupFile("[CONFIG]\nRAMPDOORHOTKEY = R\nDOOR1TRANSITTIME = 0\nDOOR1HOTKEY = 1\n");
    startPlugin();
    host.loops.runFor(0.5);
    pressDoorKey(kRamp);
    pressDoorKey(kDoor1);
    host.loops.runFor(10.0);
    EXPECT_EQ(dataRef(kRamp), 0);
    EXPECT_EQ(dataRef(kDoor1), 0);
    EXPECT_EQ(host.loops.callCount(RampDoorTransitLoopCB), 1) << "a zero interval ends the door's calls";
}

TEST_F(DoorTimingTest, InFrameModeADoorStepsAtMostOncePerFrame) {
    writeSetupFile("[CONFIG]\nBOMBDOORTRANSITTIME = 0.001\nBOMBDOORHOTKEY = B\n");
    host.loops.setFrameRate(60.0);
    startPlugin();
    host.loops.runFor(0.5);
    pressDoorKey(kBomb);
    host.loops.runFrames(50);
    EXPECT_EQ(dataRef(kBomb), 50);
    host.loops.runFrames(60);
    EXPECT_EQ(dataRef(kBomb), 99);
}

}  // namespace
