// Hosts that give the plug-in nothing: every look-up and registration comes
// back NULL (or -1), or there is no host behind the operations at all. The
// plug-in must start, run and stop all the same.

#include <cstring>
#include <string>

#include "PluginFixture.h"

namespace {

const char kEveryDoor[] =
    "[CONFIG]\n"
    "MISSILEDOORTRANSITTIME = 0.01\nMISSILEDOORHOTKEY = F1\n"
    "ROCKETDOORTRANSITTIME = 0.01\nROCKETDOORHOTKEY = F2\n"
    "BOMBDOORTRANSITTIME = 0.01\nBOMBDOORHOTKEY = F3\n"
    "RAMPDOORTRANSITTIME = 0.01\nRAMPDOORHOTKEY = F4\n"
    "DOOR1TRANSITTIME = 0.01\nDOOR1HOTKEY = F5\n"
    "DOOR2TRANSITTIME = 0.01\nDOOR2HOTKEY = F6\n"
    "DOOR3TRANSITTIME = 0.01\nDOOR3HOTKEY = F7\n";

// Presses every door's key the way the host would, with the reference text
// the plug-in registered it with.
void PressEveryDoor() {
    for (int door = 0; door < Orvane_DoorCount; ++door) Orvane_HotKeyCallback(Orvane_TempBuffer[door]);
}

class RefusingHostTest : public PluginTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RefusingHostTest, StartsRunsAndStops) {
    const bool longPath = GetParam();
    if (longPath) host.setSystemPath(std::string(511, 'p'));
    writeSetupFile(kEveryDoor);
    host.setRefuseRegistrations(true);
    host.plugins.setPresent(orvane_host::kDataRefEditor, true);
    host.datarefs.defineInt("sim/cockpit/weapons/bombs_armed", 1);

    startPlugin();
    EXPECT_EQ(gDR_Orvane_BombArmed, nullptr);
    EXPECT_EQ(gBombDoorTransitDataRef, nullptr);
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        EXPECT_EQ(Orvane_HotKey[door], nullptr);
        EXPECT_STREQ(Orvane_TempBuffer[door], longPath ? "" : ("0" + std::to_string(door)).c_str());
    }
    EXPECT_EQ(host.loops.list().size(), 9u) << "flight loops need no handle";

    // The watcher reads NULL handles, which read 0: no weapon door opens.
    aircraftLoaded();
    host.loops.runFor(2.0);
    EXPECT_TRUE(host.plugins.received(orvane_host::kDataRefEditor).empty());
    for (int door = 0; door < Orvane_DoorCount; ++door) EXPECT_EQ(stepValue(door), 0) << "door " << door;

    if (!longPath) {
        PressEveryDoor();
        host.loops.runFor(1.5);
        for (int door = 0; door < Orvane_DoorCount; ++door) {
            EXPECT_EQ(stepValue(door), 99) << "door " << door;
            EXPECT_EQ(Orvane_DataRefReaders[door](nullptr), 99) << "door " << door;
        }
        PressEveryDoor();
        host.loops.runFor(0.5);
        for (int door = 0; door < Orvane_DoorCount; ++door) EXPECT_GT(stepValue(door), 0) << "door " << door;
    } else {
        // Without a setup file the doors have a transit time of 0: their
        // loops ended at their first call, and only a direct step moves them.
        Orvane_HotKeyCallback(const_cast<char*>("03"));
        RampDoorTransitLoopCB(0, 0, 0, nullptr);
        EXPECT_EQ(Orvane_RampDoorTransitData, 1);
    }
    stopPlugin();
    EXPECT_TRUE(host.faults.lines().empty()) << host.faults.lines().front();
    EXPECT_TRUE(host.plugin.hygieneFaults().empty());

    // And again, as after a reload.
    startPlugin();
    host.loops.runFor(1.0);
    stopPlugin();
    EXPECT_TRUE(host.faults.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(SystemPath, RefusingHostTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Of511Characters" : "Usual";
                         });

// No host at all behind the operations: the system path is never written,
// every look-up gives NULL, nothing is registered and nothing calls back.
class NoHostTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        orvane_host::Host::setCurrent(nullptr);
    }
    void TearDown() override {
        orvane_host::Host::setCurrent(&host);
        PluginTest::TearDown();
    }
};

TEST_F(NoHostTest, EveryEntryPointAndCallbackRuns) {
    char name[256] = "", signature[256] = "", description[256] = "";
    ASSERT_EQ(XPluginStart(name, signature, description), 1);
    EXPECT_STREQ(signature, "kestrine.projects.orvane");
    EXPECT_STREQ(Orvane_PluginINIFile, "Resources/plugins/Orvane/Orvane.ini");
    EXPECT_EQ(XPluginEnable(), 1);
    XPluginReceiveMessage(0, 102, nullptr);
    EXPECT_EQ(gOrvane_LoopEnabled, 1);

    EXPECT_FLOAT_EQ(OrvaneLoopCB(1, 1, 1, nullptr), 0.0f);
    EXPECT_FLOAT_EQ(OrvaneLoopCB2(0.1f, 0.1f, 2, nullptr), 0.1f);
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        char reference[Orvane_TextSize];
        Orvane_WriteHotKeyReference(door, reference, sizeof reference);
        Orvane_HotKeyCallback(reference);
        for (int step = 0; step < 120; ++step) Orvane_DoorLoops[door](0.01f, 0.01f, step, nullptr);
        EXPECT_EQ(Orvane_DataRefReaders[door](nullptr), 99) << "door " << door;
    }
    char key[11], modifiers[26];
    Orvane_GetHotKeyValues(0, key, modifiers);
    EXPECT_STREQ(key, "");
    EXPECT_STREQ(modifiers, "");

    XPluginDisable();
    XPluginStop();
}

}  // namespace
