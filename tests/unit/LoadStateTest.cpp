// The state each test case starts from: the plug-in library's static data as
// the loader left them, saved before main and put back before every test
// case (tests/support/PluginImage.h). Here the plug-in's own code changes
// statics of every kind it has; putting the saved bytes back must give each
// of them, and every other byte of .data and .bss, what the loaded image held,
// the parser's file-static count of entries in use included.

#include <cstring>
#include <string>
#include <vector>

#include "PluginFixture.h"
#include "PluginImage.h"

namespace {

const char kMissilesArmed[] = "sim/cockpit/weapons/missiles_armed";

struct Variable {
    std::string name;
    const void* address;
    std::size_t size;
    bool bySymbol;  // name is the variable's name in the library's symbol table
};

template <typename T>
Variable Named(const char* name, const T& variable) {
    return {name, &variable, sizeof variable, true};
}

struct Kind {
    std::string name;
    std::vector<Variable> variables;
};

std::vector<Kind> KindsOfStatic() {
    std::vector<Kind> kinds = {{"transit times", {}}, {"step values", {}}, {"moving flags", {}},
                               {"directions", {}},    {"toggles", {}}};
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        const Orvane_DoorVars& vars = Orvane_Doors[door];
        const std::string of = " of door " + std::to_string(door);
        kinds[0].variables.push_back({"transit time" + of, vars.TransitTime, sizeof *vars.TransitTime, false});
        kinds[1].variables.push_back({"step value" + of, vars.TransitData, sizeof *vars.TransitData, false});
        kinds[2].variables.push_back({"moving flag" + of, vars.LoopEnabled, sizeof *vars.LoopEnabled, false});
        kinds[3].variables.push_back({"direction" + of, vars.Mode, sizeof *vars.Mode, false});
        kinds[4].variables.push_back({"toggle" + of, vars.TransitToggle, sizeof *vars.TransitToggle, false});
    }
    kinds.push_back({"missile arming state", {Named("Orvane_MissileDoorState", Orvane_MissileDoorState)}});
    kinds.push_back({"aircraft-loaded flag", {Named("gOrvane_LoopEnabled", gOrvane_LoopEnabled)}});
    kinds.push_back({"hotkey slots", {Named("Orvane_Hotkeys", Orvane_Hotkeys)}});
    kinds.push_back({"hotkey handles", {Named("Orvane_HotKey", Orvane_HotKey)}});
    kinds.push_back({"reference texts", {Named("Orvane_TempBuffer", Orvane_TempBuffer)}});
    kinds.push_back({"setup-file path", {Named("Orvane_PluginINIFile", Orvane_PluginINIFile)}});
    kinds.push_back({"entry table", {Named("Orvane_IniSectionData", Orvane_IniSectionData)}});
    kinds.push_back({"door dataref handles",
                     {Named("gMissileDoorTransitDataRef", gMissileDoorTransitDataRef),
                      Named("gRocketDoorTransitDataRef", gRocketDoorTransitDataRef),
                      Named("gBombDoorTransitDataRef", gBombDoorTransitDataRef),
                      Named("gRampDoorTransitDataRef", gRampDoorTransitDataRef),
                      Named("gDoor1TransitDataRef", gDoor1TransitDataRef),
                      Named("gDoor2TransitDataRef", gDoor2TransitDataRef),
                      Named("gDoor3TransitDataRef", gDoor3TransitDataRef)}});
    kinds.push_back({"weapon dataref handles",
                     {Named("gDR_Orvane_MissileArmed", gDR_Orvane_MissileArmed),
                      Named("gDR_Orvane_RocketArmed", gDR_Orvane_RocketArmed),
                      Named("gDR_Orvane_BombArmed", gDR_Orvane_BombArmed)}});
    // File-static: only the library's symbol table knows where it is.
    const orvane_linked::Variable inUse = orvane_linked::FindPluginVariable("Orvane_IniEntriesInUse");
    kinds.push_back({"entries in use", {{"Orvane_IniEntriesInUse", inUse.address, inUse.size, false}}});
    return kinds;
}

bool AsLoaded(const Variable& v) {
    const unsigned char* loaded = orvane_linked::LoadedBytes(v.address, v.size);
    return loaded != nullptr && memcmp(v.address, loaded, v.size) == 0;
}

// Every field of the setup file, a hotkey for each door.
std::string EveryField() {
    std::string text = "[CONFIG]\n";
    for (const Orvane_FieldRow& field : Orvane_Fields) {
        const std::string value = field.Kind == Orvane_FieldTransitTime ? std::string("0.01")
                                  : field.Kind == Orvane_FieldHotKey    ? "F" + std::to_string(field.Door + 1)
                                                                        : std::string("SHIFT");
        text += std::string(field.Name) + " = " + value + "\n";
    }
    return text;
}

class LoadStateTest : public PluginTest {};

TEST_F(LoadStateTest, PuttingTheLoadedImageBackUndoesWhatThePlugInsOwnCodeChanged) {
    ASSERT_EQ(orvane_linked::FirstChangeSinceLoad(), "") << "the test case began in another state than the loaded one";
    const std::vector<Kind> kinds = KindsOfStatic();
    for (const Kind& kind : kinds) {
        for (const Variable& v : kind.variables) {
            ASSERT_GT(v.size, 0u) << v.name << ": not in the library's symbol table";
            ASSERT_NE(orvane_linked::LoadedBytes(v.address, v.size), nullptr)
                << v.name << " is outside the library's .data and .bss";
            if (v.bySymbol) {
                EXPECT_EQ(orvane_linked::FindPluginVariable(v.name).address, v.address)
                    << "the program's " << v.name << " is not the library's own";
            }
        }
    }

    writeSetupFile(EveryField());
    startPlugin();
    aircraftLoaded();
    host.datarefs.defineInt(kMissilesArmed, 1);
    host.loops.runFor(1.05);  // the watcher's first poll, at 1 s, opens the missile door
    for (int door = kRocket; door < Orvane_DoorCount; ++door) pressDoorKey(door);
    host.loops.runFor(0.3);
    for (int door = kRocket; door < Orvane_DoorCount; door += 2) pressDoorKey(door);  // these close again
    host.loops.runFor(0.05);

    for (const Kind& kind : kinds) {
        bool changed = false;
        for (const Variable& v : kind.variables) changed = changed || !AsLoaded(v);
        EXPECT_TRUE(changed) << kind.name << ": the plug-in's code left every one as loaded";
    }
    EXPECT_NE(orvane_linked::FirstChangeSinceLoad(), "");

    stopPlugin();
    ResetPluginToLoadState();
    EXPECT_EQ(orvane_linked::FirstChangeSinceLoad(), "") << "in " << orvane_linked::PluginLibraryPath();
    for (const Kind& kind : kinds) {
        for (const Variable& v : kind.variables) EXPECT_TRUE(AsLoaded(v)) << v.name << " (" << kind.name << ")";
    }
}

}  // namespace
