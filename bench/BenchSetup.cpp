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

namespace {

// The watcher, then the doors' step callbacks in door order.
Frame PluginFrame() {
    Frame frame = {};
    frame.loops[0] = OrvaneLoopCB2;
    for (int i = 0; i < Orvane_DoorCount; ++i) frame.loops[1 + i] = Orvane_DoorLoops[i];
    return frame;
}

}  // namespace

Frame gPluginFrame = PluginFrame();

Frame gMinimalFrame = {
    {minimal::WatcherLoop, minimal::DoorLoop, minimal::DoorLoop, minimal::DoorLoop, minimal::DoorLoop,
     minimal::DoorLoop, minimal::DoorLoop, minimal::DoorLoop},
    {nullptr, &minimal::gDoors[0], &minimal::gDoors[1], &minimal::gDoors[2], &minimal::gDoors[3],
     &minimal::gDoors[4], &minimal::gDoors[5], &minimal::gDoors[6]},
};

namespace {

const char kSetupFolder[] = "Resources/plugins/Orvane/";
const char kSetupFileName[] = "Orvane.ini";

// ---- Generated setup files

const char* const kValues[] = {"0.05", "F5", "SHIFT+CONTROL"};

std::string EntryLine(int i) {
    const int field = i % Orvane_FieldCount;
    const int kind = field % Orvane_FieldKindCount;
    return std::string(Orvane_DoorTable[field / Orvane_FieldKindCount].Fields[kind]) + " = " + kValues[kind];
}

// [CONFIG] and `entries` entry lines, the 21 fields in turn.
std::string Entries(int entries) {
    std::string text = "[CONFIG]\n";
    for (int i = 0; i < entries; ++i) text += EntryLine(i) + "\n";
    return text;
}

// [CONFIG] and 1024 entry lines, each filled with spaces to 255 characters
// (spaces are removed everywhere), as a writer lining up values might.
std::string LongEntries() {
    std::string text = "[CONFIG]\n";
    for (int i = 0; i < Orvane_MaxIniEntries; ++i) {
        std::string line = EntryLine(i);
        line.resize(255, ' ');
        text += line + "\n";
    }
    return text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// 1 MiB of the sample file's own comment lines, over and over.
std::string Comments(const std::string& sample) {
    std::vector<std::string> comments;
    std::istringstream in(sample);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == ';') comments.push_back(line + "\n");
    }
    std::string text;
    for (size_t i = 0; text.size() < 1024 * 1024; ++i) text += comments[i % comments.size()];
    return text;
}

// One line of 1 MiB: words, but no setting, section or comment.
std::string OneLongLine() {
    static const char* const kWords[] = {"the ", "doors ", "of ", "a ", "Kestrine ", "open ", "slowly "};
    std::string text;
    for (size_t i = 0; text.size() < 1024 * 1024; ++i) text += kWords[i % 7];
    text.resize(1024 * 1024);
    return text + "\n";
}

// The sample with the other five doors' lines in use.
std::string AllDoors(const std::string& sample) {
    std::istringstream in(sample);
    std::string text;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 5, ";ROCK") == 0 || line.compare(0, 5, ";BOMB") == 0 || line.compare(0, 5, ";DOOR") == 0) {
            line.erase(0, 1);
        }
        text += line + "\n";
    }
    return text;
}

void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Reference texts of the seven doors, as the plug-in registers its hotkeys.
struct DoorReferences {
    char text[Orvane_DoorCount][Orvane_TextSize];
    DoorReferences() {
        for (int i = 0; i < Orvane_DoorCount; ++i) Orvane_WriteHotKeyReference(i, text[i], sizeof text[i]);
    }
};
DoorReferences gDoorReferences;

}  // namespace

SimFolder::SimFolder() {
    char pattern[] = "/tmp/orvane-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    path_ = std::string(pattern) + "/";
    const std::string sample = ReadFile(ORVANE_SAMPLE_SETUP_FILE);
    if (sample.empty()) {
        std::fprintf(stderr, "orvane_bench: cannot read %s\n", ORVANE_SAMPLE_SETUP_FILE);
        std::exit(1);
    }
    WriteFile(sampleSetupFile(), sample);
    WriteFile(allDoorsPath() + kSetupFolder + kSetupFileName, AllDoors(sample));
    for (int entries : {10, 100, 1024, 5000}) WriteFile(generatedFile("entries_" + std::to_string(entries)), Entries(entries));
    WriteFile(generatedFile("sample"), sample);
    WriteFile(generatedFile("comments_1MiB"), Comments(sample));
    WriteFile(generatedFile("long_lines_1024"), LongEntries());
    WriteFile(generatedFile("line_1MiB"), OneLongLine());
}

SimFolder::~SimFolder() { std::filesystem::remove_all(path_); }

std::string SimFolder::sampleSetupFile() const { return samplePath() + kSetupFolder + kSetupFileName; }

const ParseFile kParseFiles[] = {
    {"entries_10", "10 entry lines"},
    {"entries_100", "100 entry lines"},
    {"entries_1024", "1024 entry lines"},
    {"entries_5000", "5000 entry lines"},
    {"sample", "the sample Orvane.ini"},
    {"comments_1MiB", "1 MiB of comments"},
    {"long_lines_1024", "1024 lines of 255 chars"},
    {"line_1MiB", "one line of 1 MiB"},
};
const int kParseFileCount = sizeof kParseFiles / sizeof kParseFiles[0];

const std::vector<Pair>& Pairs() {
    static const std::vector<Pair> pairs = [] {
        std::vector<Pair> out = {
            {"idle frame", "frame/idle", "frame/minimal_idle", "minimal", 1.1},
            {"busy frame", "frame/busy", "frame/minimal_busy", "minimal", 1.1},
            {"idle frame", "frame/idle", "frame/limit_reads", "calls+reads", 0},
            {"busy frame", "frame/busy", "frame/limit_reads", "calls+reads", 0},
            {"idle frame", "frame/idle", "frame/limit", "empty-calls", 0},
            {"busy frame", "frame/busy", "frame/limit", "empty-calls", 0},
            {"idle frame, no aircraft", "frame/idle_no_aircraft", "frame/limit", "empty-calls", 0},
            {"real frame, sample", "real/sample/orvane", "real/sample/minimal", "minimal", 0},
            {"real frame, all doors", "real/all_doors/orvane", "real/all_doors/minimal", "minimal", 0},
        };
        for (int i = 0; i < kParseFileCount; ++i) {
            const std::string name = std::string("parse/") + kParseFiles[i].name;
            out.push_back({std::string("parse, ") + kParseFiles[i].what, name + "/orvane", name + "/inih", "inih", 1.0});
        }
        return out;
    }();
    return pairs;
}

// ---- The plug-in

void StartPlugin(orvane_host::Host& host, const std::string& simulatorFolder, bool aircraftLoaded) {
    Orvane_ResetToLoadValues();
    host.setSystemPath(simulatorFolder);
    host.plugin.attach(LinkedPluginEntryPoints());
    host.plugin.start();
    host.plugin.enable();
    if (aircraftLoaded) host.plugin.sendMessage(XPLM_PLUGIN_XPLANE, XPLM_MSG_PLANE_LOADED, nullptr);
}

void StopPlugin(orvane_host::Host& host) { host.plugin.unload(); }

void CommandAllDoors() {
    for (int i = 0; i < Orvane_DoorCount; ++i) Orvane_HotKeyCallback(gDoorReferences.text[i]);
}

// ---- The minimal implementation

void StartMinimal(bool aircraftLoaded) {
    float transit[minimal::kDoors];
    for (int i = 0; i < minimal::kDoors; ++i) transit[i] = Orvane_DoorStates.Door[i].TransitTime;
    minimal::Reset(transit, aircraftLoaded);
}

void CommandAllMinimalDoors() {
    for (minimal::Door& door : minimal::gDoors) minimal::PressKey(door);
}

// ---- A real minute

namespace {

void KeepPluginDoorsMoving(void*) {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        if (Orvane_DoorStates.Door[i].LoopEnabled == 0) Orvane_HotKeyCallback(gDoorReferences.text[i]);
    }
}

void KeepMinimalDoorsMovingEach(void*) {
    for (minimal::Door& door : minimal::gDoors) {
        if (door.moving == 0) minimal::PressKey(door);
    }
}

}  // namespace

void StartRealMinute(orvane_host::Host& host, Implementation which, const std::string& simulatorFolder) {
    host.loops.setFrameRate(60.0);
    if (which == Implementation::Plugin) {
        StartPlugin(host, simulatorFolder);
        CommandAllDoors();
        host.loops.setCycleHook(KeepPluginDoorsMoving, nullptr);
        return;
    }
    // The transit times the plug-in reads from the same file.
    {
        NoHost none;
        Orvane_ResetToLoadValues();
        ParseWithPlugin(simulatorFolder + kSetupFolder + kSetupFileName);
    }
    StartMinimal();
    minimal::Register();
    CommandAllMinimalDoors();
    host.loops.setCycleHook(KeepMinimalDoorsMovingEach, nullptr);
}

void RunRealMinute(orvane_host::Host& host) { host.loops.runFrames(kRealFrames); }

void StopRealMinute(orvane_host::Host& host, Implementation which) {
    host.loops.setCycleHook(nullptr, nullptr);
    if (which == Implementation::Plugin) {
        StopPlugin(host);
    } else {
        minimal::Unregister();
    }
}

// ---- The parsers

int ParseWithPlugin(const std::string& path) {
    std::snprintf(Orvane_PluginINIFile, sizeof(Orvane_PluginINIFile), "%s", path.c_str());
    return Orvane_GetSetupFileValues();
}

int StartupReadWithPlugin(const std::string& path) {
    orvane_host::Host::current()->log.clear();
    const int read = ParseWithPlugin(path);
    Orvane_LogHotKeyRegistrations();
    return read;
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
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        for (int kind = 0; kind < Orvane_FieldKindCount; ++kind) {
            if (strcmp(fieldName, Orvane_DoorTable[door].Fields[kind]) != 0) continue;
            char text[Orvane_TextSize];
            switch (kind) {
                case Orvane_FieldTransitTime:
                    Orvane_DoorStates.Door[door].TransitTime = (float)atof(value);
                    break;
                case Orvane_FieldHotKey:
                    Normalise(value, text);
                    Orvane_Hotkeys[door].SetHotKey(Orvane_TranslateHotKey(text));
                    Orvane_Hotkeys[door].SetHotKeyActive(1);
                    break;
                case Orvane_FieldHotKeyModifiers:
                    Normalise(value, text);
                    Orvane_Hotkeys[door].SetHotKeyModifier(Orvane_TranslateHotKeyModifier(text));
                    break;
            }
            return 1;
        }
    }
    return 0;
}

}  // namespace

int ParseWithInih(const std::string& path) {
    Orvane_ClearHotkeySlots(Orvane_Hotkeys);
    return ini_parse(path.c_str(), StoreField, nullptr);
}

std::string ParsedSettings() {
    std::ostringstream out;
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        out << Orvane_DoorStates.Door[i].TransitTime << ' ' << Orvane_Hotkeys[i].GetHotKey() << ' '
            << Orvane_Hotkeys[i].GetHotKeyModifier() << ' ' << Orvane_Hotkeys[i].GetHotKeyActive() << '\n';
    }
    return out.str();
}

// inih's result is a line number for a file with lines it cannot read
// (the 1 MiB line has no '='): only the settings are compared.
bool ParsersAgree(const SimFolder& folder) {
    NoHost none;
    for (int i = 0; i < kParseFileCount; ++i) {
        const std::string path = folder.generatedFile(kParseFiles[i].name);
        Orvane_ResetToLoadValues();
        const int ours = ParseWithPlugin(path);
        const std::string oursSettings = ParsedSettings();
        Orvane_ResetToLoadValues();
        const int theirs = ParseWithInih(path);
        if (ours != 1 || oursSettings != ParsedSettings()) {
            std::fprintf(stderr, "orvane_bench: the two parsers disagree on %s (results %d, %d)\n%s---\n%s",
                         path.c_str(), ours, theirs, oursSettings.c_str(), ParsedSettings().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace orvane_bench
