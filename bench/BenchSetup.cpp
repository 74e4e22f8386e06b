#include "BenchSetup.h"

#include <ini.h>
#include <stdlib.h>
#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace orvane_bench {

XPLMFlightLoop_f volatile gPluginLoops[kFrameLoops] = {
    OrvaneLoopCB2,         MissileDoorTransitLoopCB, RocketDoorTransitLoopCB, BombDoorTransitLoopCB,
    RampDoorTransitLoopCB, Door1TransitLoopCB,       Door2TransitLoopCB,      Door3TransitLoopCB,
};

namespace {

const char kSetupFolder[] = "Resources/plugins/Orvane/";

const char* const kValues[] = {"0.05", "F5", "SHIFT+CONTROL"};

void WriteSetupFile(const std::string& path, int entries) {
    std::ofstream out(path, std::ios::binary);
    out << "[CONFIG]\n";
    for (int i = 0; i < entries; ++i) {
        const Orvane_FieldRow& field = Orvane_Fields[i % Orvane_FieldCount];
        out << field.Name << " = " << kValues[field.Kind] << "\n";
    }
}

// Reference texts of the seven doors, as the plug-in registers its hotkeys.
char gDoorRefcons[Orvane_DoorCount][3] = {"00", "01", "02", "03", "04", "05", "06"};

}  // namespace

SimFolder::SimFolder() {
    char pattern[] = "/tmp/orvane-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    path_ = std::string(pattern) + "/";
    std::filesystem::create_directories(path_ + kSetupFolder);
    std::filesystem::copy_file(ORVANE_SAMPLE_SETUP_FILE, sampleSetupFile());
    WriteSetupFile(largeSetupFile(), Orvane_MaxIniEntries);
    WriteSetupFile(smallSetupFile(), 19);
}

SimFolder::~SimFolder() { std::filesystem::remove_all(path_); }

std::string SimFolder::sampleSetupFile() const { return path_ + kSetupFolder + "Orvane.ini"; }
std::string SimFolder::largeSetupFile() const { return path_ + "large.ini"; }
std::string SimFolder::smallSetupFile() const { return path_ + "small.ini"; }

void StartPlugin(orvane_host::Host& host, const SimFolder& folder, bool aircraftLoaded) {
    ResetPluginToLoadState();
    host.setSystemPath(folder.path());
    host.plugin.attach(LinkedPluginEntryPoints());
    host.plugin.start();
    host.plugin.enable();
    if (aircraftLoaded) host.plugin.sendMessage(XPLM_PLUGIN_XPLANE, XPLM_MSG_PLANE_LOADED, nullptr);
}

void StopPlugin(orvane_host::Host& host) { host.plugin.unload(); }

void CommandAllDoors() {
    for (int i = 0; i < Orvane_DoorCount; ++i) Orvane_HotKeyCallback(gDoorRefcons[i]);
}

int ParseWithPlugin(const std::string& path) {
    std::snprintf(Orvane_PluginINIFile, sizeof(Orvane_PluginINIFile), "%s", path.c_str());
    return Orvane_GetSetupFileValues();
}

namespace {

// A text as the setup file means it: upper case, without spaces. The
// translations also take a writable text (the modifier one splits it).
void Normalise(const char* in, char* out) {
    int n = 0;
    for (; *in != '\0' && n < Orvane_TextSize - 1; ++in) {
        if (*in != ' ') out[n++] = (char)toupper((unsigned char)*in);
    }
    out[n] = '\0';
}

int StoreField(void*, const char* section, const char* name, const char* value) {
    if (strcasecmp(section, "CONFIG") != 0) return 0;
    char fieldName[Orvane_TextSize];
    Normalise(name, fieldName);
    for (int i = 0; i < Orvane_FieldCount; ++i) {
        const Orvane_FieldRow& field = Orvane_Fields[i];
        if (strcmp(fieldName, field.Name) != 0) continue;
        char text[Orvane_TextSize];
        switch (field.Kind) {
            case Orvane_FieldTransitTime:
                *Orvane_Doors[field.Door].TransitTime = (float)atof(value);
                break;
            case Orvane_FieldHotKey:
                Normalise(value, text);
                Orvane_Hotkeys[field.Door].SetHotKey(Orvane_TranslateHotKey(text));
                Orvane_Hotkeys[field.Door].SetHotKeyActive(1);
                break;
            case Orvane_FieldHotKeyModifiers:
                Normalise(value, text);
                Orvane_Hotkeys[field.Door].SetHotKeyModifier(Orvane_TranslateHotKeyModifier(text));
                break;
        }
        return 1;
    }
    return 0;
}

}  // namespace

int ParseWithInih(const std::string& path) {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        Orvane_Hotkeys[i].SetHotKey(0);
        Orvane_Hotkeys[i].SetHotKeyModifier(0);
        Orvane_Hotkeys[i].SetHotKeyActive(0);
    }
    return ini_parse(path.c_str(), StoreField, nullptr);
}

std::string ParsedSettings() {
    std::ostringstream out;
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        out << *Orvane_Doors[i].TransitTime << ' ' << Orvane_Hotkeys[i].GetHotKey() << ' '
            << Orvane_Hotkeys[i].GetHotKeyModifier() << ' ' << Orvane_Hotkeys[i].GetHotKeyActive() << '\n';
    }
    return out.str();
}

}  // namespace orvane_bench
