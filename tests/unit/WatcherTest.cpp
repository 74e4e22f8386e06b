// The weapon-arming watcher: armed weapons open their doors once the user's
// aircraft has been loaded.

#include <algorithm>

#include "PluginFixture.h"

namespace {

const char kMissiles[] = "sim/cockpit/weapons/missiles_armed";
const char kRockets[] = "sim/cockpit/weapons/rockets_armed";
const char kBombs[] = "sim/cockpit/weapons/bombs_armed";

class WatcherTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        writeSetupFile(
            "[CONFIG]\n"
            "MISSILEDOORTRANSITTIME = 0.01\nMISSILEDOORHOTKEY = M\n"
            "ROCKETDOORTRANSITTIME = 0.01\nROCKETDOORHOTKEY = K\n"
            "BOMBDOORTRANSITTIME = 0.01\nBOMBDOORHOTKEY = B\n");
        startPlugin();
    }
    void arm(const char* weapon, int value) { host.datarefs.defineInt(weapon, value); }
};

TEST_F(WatcherTest, WeaponsArmedBeforeTheAircraftLoadsMoveNothingUntilItDoes) {
    arm(kMissiles, 1);
    arm(kRockets, 1);
    arm(kBombs, 1);
    host.loops.runFor(3.0);
    EXPECT_EQ(dataRef(kMissile), 0);
    EXPECT_EQ(dataRef(kRocket), 0);
    EXPECT_EQ(dataRef(kBomb), 0);
    aircraftLoaded();
    host.loops.runFor(0.1);
    EXPECT_EQ(Orvane_MissileDoorLoopEnabled, 1);
    EXPECT_EQ(Orvane_RocketDoorLoopEnabled, 1);
    EXPECT_EQ(Orvane_BombDoorLoopEnabled, 1);
    host.loops.runFor(1.2);
    EXPECT_EQ(dataRef(kMissile), 99);
    EXPECT_EQ(dataRef(kRocket), 99);
    EXPECT_EQ(dataRef(kBomb), 99);
    EXPECT_EQ(Orvane_MissileDoorState, 0);
}

TEST_F(WatcherTest, AnotherAircraftLoadingDoesNotWakeTheWatcher) {
    arm(kBombs, 1);
    host.plugin.sendMessage(0, 102, (void*)(intptr_t)1);
    host.loops.runFor(3.0);
    EXPECT_EQ(dataRef(kBomb), 0);
}

TEST_F(WatcherTest, MissilesOpenTheirDoorOnceAndTheKeyCanCloseIt) {
    aircraftLoaded();
    arm(kMissiles, 1);
    host.loops.runFor(2.5);
    EXPECT_EQ(dataRef(kMissile), 99);
    EXPECT_EQ(Orvane_MissileDoorState, 0);
    pressDoorKey(kMissile);  // the watcher left the toggle at 1: a close
    host.loops.runFor(0.5);
    EXPECT_LT(dataRef(kMissile), 99) << "the watcher leaves the door to its key";
    host.loops.runFor(0.6);
    // The closing ended (state 2 again) and, still armed, the door reopens.
    EXPECT_EQ(Orvane_MissileDoorState, 1);
    host.loops.runFor(1.2);
    EXPECT_EQ(dataRef(kMissile), 99);
    EXPECT_EQ(Orvane_MissileDoorState, 0);
}

TEST_F(WatcherTest, ArmingAMissileDoorOpenedByKeyKeepsItAt99) {
    aircraftLoaded();
    host.loops.runFor(1.0);
    pressDoorKey(kMissile);
    host.loops.runFor(1.2);
    ASSERT_EQ(dataRef(kMissile), 99);
    ASSERT_EQ(Orvane_MissileDoorState, 2);
    arm(kMissiles, 1);
    for (int i = 0; i < 30; ++i) {
        host.loops.runFor(0.01);
        ASSERT_EQ(dataRef(kMissile), 99);
    }
    EXPECT_EQ(Orvane_MissileDoorState, 0);
}

TEST_F(WatcherTest, TheKeyReversingAWatcherOpeningClosesThenTheWatcherReopens) {
    aircraftLoaded();
    host.loops.runFor(1.0);
    arm(kMissiles, 1);
    host.loops.runFor(0.3);
    ASSERT_GT(dataRef(kMissile), 0);
    ASSERT_LT(dataRef(kMissile), 99);
    pressDoorKey(kMissile);
    arm(kMissiles, 0);
    host.loops.runFor(1.2);
    EXPECT_EQ(dataRef(kMissile), 0);
    EXPECT_EQ(Orvane_MissileDoorState, 2);
    arm(kMissiles, 1);
    host.loops.runFor(1.2);
    EXPECT_EQ(dataRef(kMissile), 99);
}

TEST_F(WatcherTest, ArmedRocketsHoldTheirDoorOpenAgainstTheKey) {
    aircraftLoaded();
    arm(kRockets, 1);
    host.loops.runFor(2.5);
    ASSERT_EQ(dataRef(kRocket), 99);
    pressDoorKey(kRocket);
    int lowest = 99;
    for (int i = 0; i < 150; ++i) {
        host.loops.runFor(0.01);
        lowest = std::min(lowest, dataRef(kRocket));
        ASSERT_LE(dataRef(kRocket), 99);
    }
    EXPECT_LT(lowest, 99) << "the door turned back";
    EXPECT_GE(lowest, 88) << "within a poll of 0.1 s";
    EXPECT_EQ(dataRef(kRocket), 99);
    EXPECT_EQ(Orvane_RocketDoorTransitToggle, 1) << "the next press is again a close";
}

TEST_F(WatcherTest, DisarmingLeavesTheDoorsWhereTheyAre) {
    aircraftLoaded();
    arm(kBombs, 1);
    arm(kRockets, 1);
    host.loops.runFor(1.5);
    arm(kBombs, 0);
    arm(kRockets, 0);
    host.loops.runFor(0.2);
    int bomb = dataRef(kBomb);
    host.loops.runFor(3.0);
    EXPECT_EQ(dataRef(kBomb), 99);
    EXPECT_GT(bomb, 0);
    EXPECT_EQ(dataRef(kRocket), 99);
    EXPECT_EQ(dataRef(kMissile), 0);
}

TEST_F(WatcherTest, ThePollsComeEveryTenthOfASecondFromOneSecond) {
    host.loops.runFor(1.0);
    EXPECT_EQ(host.loops.callCount(OrvaneLoopCB2), 1);
    host.loops.runFor(1.0);
    EXPECT_EQ(host.loops.callCount(OrvaneLoopCB2), 11);
}

}  // namespace
