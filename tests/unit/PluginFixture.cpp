#include "PluginFixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

void ResetPluginToLoadState() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        const Orvane_DoorVars& door = Orvane_Doors[i];
        *door.TransitTime = 0.0f;
        *door.TransitData = 0;
        *door.LoopEnabled = 0;
        *door.Mode = 0;
        *door.TransitToggle = 0;
        Orvane_Hotkeys[i] = Orvane_Hotkey();
        Orvane_HotKey[i] = nullptr;
        memset(Orvane_TempBuffer[i], 0, sizeof(Orvane_TempBuffer[i]));
    }
    Orvane_MissileDoorState = 2;
    gOrvane_LoopEnabled = 0;
    memset(Orvane_PluginINIFile, 0, sizeof(Orvane_PluginINIFile));
    gDR_Orvane_MissileArmed = gDR_Orvane_RocketArmed = gDR_Orvane_BombArmed = nullptr;
    gMissileDoorTransitDataRef = gRocketDoorTransitDataRef = gBombDoorTransitDataRef = nullptr;
    gRampDoorTransitDataRef = gDoor1TransitDataRef = gDoor2TransitDataRef = gDoor3TransitDataRef = nullptr;
}

void PluginTest::SetUp() {
    ResetPluginToLoadState();
    current_ = std::make_unique<orvane_host::CurrentHost>(host);
    char pattern[] = "/tmp/orvane-unit-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    simFolder_ = std::string(pattern) + "/";
    std::filesystem::create_directories(simFolder_ + "Resources/plugins/Orvane");
    host.setSystemPath(simFolder_);
    orvane_host::PluginEntryPoints entry;
    entry.start = XPluginStart;
    entry.stop = XPluginStop;
    entry.enable = XPluginEnable;
    entry.disable = XPluginDisable;
    entry.receiveMessage = XPluginReceiveMessage;
    host.attach(entry);
}

void PluginTest::TearDown() {
    if (started_) stopPlugin();
    current_.reset();
    std::filesystem::remove_all(simFolder_);
}

std::string PluginTest::setupFilePath() const { return simFolder_ + "Resources/plugins/Orvane/Orvane.ini"; }

void PluginTest::writeSetupFile(const std::string& content) {
    std::ofstream out(setupFilePath(), std::ios::binary);
    out << content;
}

void PluginTest::removeSetupFile() { std::remove(setupFilePath().c_str()); }

void PluginTest::startPlugin() {
    ASSERT_EQ(host.start(), 1);
    ASSERT_EQ(host.enable(), 1);
    started_ = true;
}

void PluginTest::stopPlugin() {
    host.stop();
    started_ = false;
}

int PluginTest::dataRef(int door) {
    orvane_host::DataRefRead read = host.readInt(Orvane_DataRefNames[door]);
    EXPECT_TRUE(read.ok()) << Orvane_DataRefNames[door] << ": " << read.message;
    return read.value;
}

void PluginTest::pressDoorKey(int door) {
    char key = 0;
    int flags = 0;
    host.getHotKeyInfo(Orvane_HotKey[door], &key, &flags, nullptr, nullptr);
    ASSERT_GE(host.press((unsigned char)key, flags), 1) << "no hotkey for door " << door;
}
