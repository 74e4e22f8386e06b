// Orvane: seven animated doors for one aircraft model.
//
// Each door publishes its step value (0 closed .. 99 open) as an integer
// dataref. A key press, an X-Plane command or an armed weapon chooses a
// direction and sets the door moving; the door's own flight loop then moves
// the step value by one step every transit time of the setup file.
//
// Sections, in this order: identity and state; setup-file location and line
// reading; setup-file parser; doors; door datarefs and the editor
// announcement; weapon-arming watcher; key tables; hotkeys; commands; entry
// points.

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if APL
#include <CoreFoundation/CoreFoundation.h>
#endif

#include "Orvane_Internal.h"
#include "Orvane_Version.h"

// ---------------------------------------------------------------------------
// Identity and state

static const char Orvane_PluginName[] = "Orvane";
static const char Orvane_PluginSignature[] = "kestrine.projects.orvane";
static const char Orvane_PluginDescription[] =
    "Orvane V" ORVANE_VERSION " - seven animated doors for the Kestrine aircraft, by the Orvane developers";

float Orvane_MissileDoorTransitTime = 0.0f;
float Orvane_RocketDoorTransitTime = 0.0f;
float Orvane_BombDoorTransitTime = 0.0f;
float Orvane_RampDoorTransitTime = 0.0f;
float Orvane_Door1TransitTime = 0.0f;
float Orvane_Door2TransitTime = 0.0f;
float Orvane_Door3TransitTime = 0.0f;

int Orvane_MissileDoorTransitData = 0;
int Orvane_RocketDoorTransitData = 0;
int Orvane_BombDoorTransitData = 0;
int Orvane_RampDoorTransitData = 0;
int Orvane_Door1TransitData = 0;
int Orvane_Door2TransitData = 0;
int Orvane_Door3TransitData = 0;

int Orvane_MissileDoorLoopEnabled = 0;
int Orvane_RocketDoorLoopEnabled = 0;
int Orvane_BombDoorLoopEnabled = 0;
int Orvane_RampDoorLoopEnabled = 0;
int Orvane_Door1LoopEnabled = 0;
int Orvane_Door2LoopEnabled = 0;
int Orvane_Door3LoopEnabled = 0;

int Orvane_MissileDoorMode = 0;
int Orvane_RocketDoorMode = 0;
int Orvane_BombDoorMode = 0;
int Orvane_RampDoorMode = 0;
int Orvane_Door1Mode = 0;
int Orvane_Door2Mode = 0;
int Orvane_Door3Mode = 0;

int Orvane_MissileDoorTransitToggle = 0;
int Orvane_RocketDoorTransitToggle = 0;
int Orvane_BombDoorTransitToggle = 0;
int Orvane_RampDoorTransitToggle = 0;
int Orvane_Door1TransitToggle = 0;
int Orvane_Door2TransitToggle = 0;
int Orvane_Door3TransitToggle = 0;

// The time of a door's travel not yet turned into steps, in seconds. It is
// below 0 while the travel has taken no step yet (the door at rest, or set
// moving since its last call), so that time at rest never counts.
float Orvane_MissileDoorTransitCarry = -1.0f;
float Orvane_RocketDoorTransitCarry = -1.0f;
float Orvane_BombDoorTransitCarry = -1.0f;
float Orvane_RampDoorTransitCarry = -1.0f;
float Orvane_Door1TransitCarry = -1.0f;
float Orvane_Door2TransitCarry = -1.0f;
float Orvane_Door3TransitCarry = -1.0f;

// 2 armable, 1 an opening commanded by the watcher under way, 0 that opening
// completed (the watcher leaves the door to its key until it closes again).
int Orvane_MissileDoorState = 2;

const Orvane_DoorVars Orvane_Doors[Orvane_DoorCount] = {
    {&Orvane_MissileDoorTransitTime, &Orvane_MissileDoorTransitData, &Orvane_MissileDoorLoopEnabled,
     &Orvane_MissileDoorMode, &Orvane_MissileDoorTransitToggle, &Orvane_MissileDoorTransitCarry},
    {&Orvane_RocketDoorTransitTime, &Orvane_RocketDoorTransitData, &Orvane_RocketDoorLoopEnabled,
     &Orvane_RocketDoorMode, &Orvane_RocketDoorTransitToggle, &Orvane_RocketDoorTransitCarry},
    {&Orvane_BombDoorTransitTime, &Orvane_BombDoorTransitData, &Orvane_BombDoorLoopEnabled,
     &Orvane_BombDoorMode, &Orvane_BombDoorTransitToggle, &Orvane_BombDoorTransitCarry},
    {&Orvane_RampDoorTransitTime, &Orvane_RampDoorTransitData, &Orvane_RampDoorLoopEnabled,
     &Orvane_RampDoorMode, &Orvane_RampDoorTransitToggle, &Orvane_RampDoorTransitCarry},
    {&Orvane_Door1TransitTime, &Orvane_Door1TransitData, &Orvane_Door1LoopEnabled, &Orvane_Door1Mode,
     &Orvane_Door1TransitToggle, &Orvane_Door1TransitCarry},
    {&Orvane_Door2TransitTime, &Orvane_Door2TransitData, &Orvane_Door2LoopEnabled, &Orvane_Door2Mode,
     &Orvane_Door2TransitToggle, &Orvane_Door2TransitCarry},
    {&Orvane_Door3TransitTime, &Orvane_Door3TransitData, &Orvane_Door3LoopEnabled, &Orvane_Door3Mode,
     &Orvane_Door3TransitToggle, &Orvane_Door3TransitCarry},
};

// Set by the host's notice that the user's aircraft has been loaded; the
// arming watcher acts only once it is set.
int gOrvane_LoopEnabled = 0;

// ---------------------------------------------------------------------------
// Setup-file location and line reading

char Orvane_PluginINIFile[Orvane_PathSize];

#if IBM
static const char Orvane_SetupFolder[] = "Resources\\plugins\\Orvane\\";
// The simulator writes some of its paths with forward slashes, and Windows
// takes both.
static const char Orvane_PathSeparators[] = "\\/";
#elif APL
static const char Orvane_SetupFolder[] = "Resources:plugins:Orvane:";
static const char Orvane_PathSeparators[] = ":";
#else
static const char Orvane_SetupFolder[] = "Resources/plugins/Orvane/";
static const char Orvane_PathSeparators[] = "/";
#endif
static const char Orvane_SetupFileName[] = "Orvane.ini";

#if APL
// The host gives its folder as a colon-separated HFS path in MacRoman; the C
// library needs the POSIX form, whose names the Mac's file system takes in
// UTF-8. A name with letters beyond ASCII ("Flüge") is one byte a letter in
// MacRoman and two or more in UTF-8, so the POSIX path may be the longer one.
int Orvane_ConvertPath(const char* inHFSPath, char* outPOSIXPath, int inPOSIXPathSize) {
    int result = -1;
    CFStringRef hfsPath = CFStringCreateWithCString(kCFAllocatorDefault, inHFSPath, kCFStringEncodingMacRoman);
    if (hfsPath == NULL) return -1;
// HFS paths are deprecated on the Mac, but the host still hands us one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, hfsPath, kCFURLHFSPathStyle, 0);
#pragma GCC diagnostic pop
    if (url != NULL) {
        CFStringRef posixPath = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
        if (posixPath != NULL) {
            if (CFStringGetCString(posixPath, outPOSIXPath, inPOSIXPathSize, kCFStringEncodingUTF8)) result = 0;
            CFRelease(posixPath);
        }
        CFRelease(url);
    }
    CFRelease(hfsPath);
    return result;
}
#endif

// The folders the simulator looks in for a plug-in's binary, for each
// platform and for the older fat layout; the plug-in's own files sit in the
// folder above.
static const char* const Orvane_PlatformFolders[] = {"win_x64", "lin_x64", "mac_x64", "64", "32"};

// The length of a path's folder part, its last separator included; 0 when
// the first inLength characters hold no separator.
static size_t Orvane_FolderLength(const char* inPath, size_t inLength) {
    while (inLength > 0 && strchr(Orvane_PathSeparators, inPath[inLength - 1]) == NULL) --inLength;
    return inLength;
}

// The setup file beside the loaded .xpl, whatever its folder is called, and
// inside an aircraft too. 1 when formed, 0 when the host gives no path to
// form it from, -1 when it is too long for Orvane_PluginINIFile.
static int Orvane_FormPathBesidePlugin() {
    char pluginPath[Orvane_PathSize];
    memset(pluginPath, 0, sizeof(pluginPath));
    XPLMGetPluginInfo(XPLMGetMyID(), NULL, pluginPath, NULL, NULL);
    pluginPath[sizeof(pluginPath) - 1] = '\0';
    const size_t length = strlen(pluginPath);
    size_t folder = Orvane_FolderLength(pluginPath, length);
    if (folder == 0) return 0;
    // A path that fills the whole buffer may have been cut short.
    if (length >= sizeof(pluginPath) - 1) return -1;
    const size_t parent = Orvane_FolderLength(pluginPath, folder - 1);
    for (size_t i = 0; i < sizeof(Orvane_PlatformFolders) / sizeof(Orvane_PlatformFolders[0]); ++i) {
        const char* name = Orvane_PlatformFolders[i];
        if (folder - 1 - parent == strlen(name) && memcmp(pluginPath + parent, name, strlen(name)) == 0) {
            folder = parent;
            break;
        }
    }
    if (folder + strlen(Orvane_SetupFileName) >= sizeof(Orvane_PluginINIFile)) return -1;
    memcpy(Orvane_PluginINIFile, pluginPath, folder);
    Orvane_PluginINIFile[folder] = '\0';
    strcat(Orvane_PluginINIFile, Orvane_SetupFileName);
    return 1;
}

// The setup file in Resources/plugins/Orvane/ of the simulator's folder, for
// a host that does not say where the plug-in was loaded from. 1 when formed,
// -1 when too long.
static int Orvane_FormPathInSystemFolder() {
    XPLMGetSystemPath(Orvane_PluginINIFile);
    Orvane_PluginINIFile[sizeof(Orvane_PluginINIFile) - 1] = '\0';
    size_t systemLength = strlen(Orvane_PluginINIFile);
    if (systemLength + strlen(Orvane_SetupFolder) + strlen(Orvane_SetupFileName) >= sizeof(Orvane_PluginINIFile)) {
        return -1;
    }
    strcat(Orvane_PluginINIFile, Orvane_SetupFolder);
    strcat(Orvane_PluginINIFile, Orvane_SetupFileName);
    return 1;
}

// Fills Orvane_PluginINIFile with the setup file's path and logs it. A path
// too long for the buffer leaves it empty, which opens nothing, rather than
// a cut-off path that might name some other file.
void Orvane_FormSetupFilePath() {
    memset(Orvane_PluginINIFile, 0, sizeof(Orvane_PluginINIFile));
    int formed = Orvane_FormPathBesidePlugin();
    if (formed == 0) formed = Orvane_FormPathInSystemFolder();
    if (formed < 0) {
        Orvane_PluginINIFile[0] = '\0';
        XPLMDebugString("Orvane - setup file path too long, will use defaults\n");
        return;
    }
#if APL
    char posixPath[Orvane_PathSize];
    if (Orvane_ConvertPath(Orvane_PluginINIFile, posixPath, sizeof(posixPath)) == 0) {
        strcpy(Orvane_PluginINIFile, posixPath);
    } else {
        XPLMDebugString("Orvane - Unable to convert Orvane_PluginINIFile path\n");
    }
#endif
    char message[Orvane_PathSize + 32];
    snprintf(message, sizeof(message), "Orvane - setup file %s\n", Orvane_PluginINIFile);
    XPLMDebugString(message);
}

// Reads one line ending in CR, LF, CR LF or LF CR; only the first character
// of a pair is kept. A line longer than inSize - 1 comes back in pieces.
char* Orvane_fgets_multiplatform(char* outBuffer, int inSize, FILE* inStream) {
    if (inSize < 1) return NULL;
    int stored = 0;
    while (stored < inSize - 1) {
        int c = fgetc(inStream);
        if (c == EOF) {
            if (ferror(inStream) || stored == 0) return NULL;
            break;
        }
        outBuffer[stored++] = (char)c;
        if (c == '\r' || c == '\n') break;
    }
    if (stored > 0) {
        char last = outBuffer[stored - 1];
        if (last == '\r' || last == '\n') {
            int partner = (last == '\r') ? '\n' : '\r';
            int c = fgetc(inStream);
            if (c != partner && c != EOF) ungetc(c, inStream);
        }
    }
    outBuffer[stored] = '\0';
    return outBuffer;
}

void Orvane_RemoveSpaces(const char* inSource, char* outDestination) {
    memset(outDestination, 0, Orvane_TextSize);
    int written = 0;
    for (const char* p = inSource; *p != '\0' && written < Orvane_TextSize - 1; ++p) {
        if (*p != ' ') outDestination[written++] = *p;
    }
}

// ---------------------------------------------------------------------------
// Setup-file parser

Orvane_IniEntry Orvane_IniSectionData[Orvane_MaxIniEntries];
// How many entries the last parse filled. Every entry a parse fills is
// written whole, so clearing what the last parse left beyond this parse's
// entries gives the same table as clearing all 1024 first, at a fraction of
// the cost for a file of a few lines.
static int Orvane_IniEntriesInUse = 0;

const Orvane_FieldRow Orvane_Fields[Orvane_FieldCount] = {
    {"MISSILEDOORTRANSITTIME",     Orvane_FieldTransitTime,      0},
    {"MISSILEDOORHOTKEY",          Orvane_FieldHotKey,           0},
    {"MISSILEDOORHOTKEYMODIFIERS", Orvane_FieldHotKeyModifiers,  0},
    {"ROCKETDOORTRANSITTIME",      Orvane_FieldTransitTime,      1},
    {"ROCKETDOORHOTKEY",           Orvane_FieldHotKey,           1},
    {"ROCKETDOORHOTKEYMODIFIERS",  Orvane_FieldHotKeyModifiers,  1},
    {"BOMBDOORTRANSITTIME",        Orvane_FieldTransitTime,      2},
    {"BOMBDOORHOTKEY",             Orvane_FieldHotKey,           2},
    {"BOMBDOORHOTKEYMODIFIERS",    Orvane_FieldHotKeyModifiers,  2},
    {"RAMPDOORTRANSITTIME",        Orvane_FieldTransitTime,      3},
    {"RAMPDOORHOTKEY",             Orvane_FieldHotKey,           3},
    {"RAMPDOORHOTKEYMODIFIERS",    Orvane_FieldHotKeyModifiers,  3},
    {"DOOR1TRANSITTIME",           Orvane_FieldTransitTime,      4},
    {"DOOR1HOTKEY",                Orvane_FieldHotKey,           4},
    {"DOOR1HOTKEYMODIFIERS",       Orvane_FieldHotKeyModifiers,  4},
    {"DOOR2TRANSITTIME",           Orvane_FieldTransitTime,      5},
    {"DOOR2HOTKEY",                Orvane_FieldHotKey,           5},
    {"DOOR2HOTKEYMODIFIERS",       Orvane_FieldHotKeyModifiers,  5},
    {"DOOR3TRANSITTIME",           Orvane_FieldTransitTime,      6},
    {"DOOR3HOTKEY",                Orvane_FieldHotKey,           6},
    {"DOOR3HOTKEYMODIFIERS",       Orvane_FieldHotKeyModifiers,  6},
};

static void Orvane_ClearHotkeySlots() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        Orvane_Hotkeys[i].SetHotKey(0);
        Orvane_Hotkeys[i].SetHotKeyModifier(0);
        Orvane_Hotkeys[i].SetHotKeyActive(0);
    }
}

// Applies one entry; 0 when its field name is none of the known fields.
static int Orvane_ApplyEntry(Orvane_IniEntry& ioEntry) {
    for (int i = 0; i < Orvane_FieldCount; ++i) {
        const Orvane_FieldRow& field = Orvane_Fields[i];
        if (strcmp(ioEntry.Field, field.Name) != 0) continue;
        switch (field.Kind) {
            case Orvane_FieldTransitTime:
                *Orvane_Doors[field.Door].TransitTime = (float)atof(ioEntry.Value);
                break;
            case Orvane_FieldHotKey:
                Orvane_Hotkeys[field.Door].SetHotKey(Orvane_TranslateHotKey(ioEntry.Value));
                Orvane_Hotkeys[field.Door].SetHotKeyActive(1);
                break;
            case Orvane_FieldHotKeyModifiers:
                Orvane_Hotkeys[field.Door].SetHotKeyModifier(Orvane_TranslateHotKeyModifier(ioEntry.Value));
                break;
        }
        return 1;
    }
    return 0;
}

// Returns 0 when the file did not open, 1 for an entry under a section other
// than CONFIG, 2 for an unknown field name and -1 when every entry applied.
int Orvane_ParseSetupFile(const char* inPath) {
    // Binary mode: the line reader handles every line-end convention itself,
    // and a text-mode stream would fold CR LF and stop at a Ctrl-Z on Windows.
    FILE* file = fopen(inPath, "rb");
    if (file == NULL) return 0;
    // A path that names a folder opens on some systems and fails at its
    // first read: that is a file that cannot be read, not an empty one.
    int first = fgetc(file);
    if (first == EOF && ferror(file)) {
        fclose(file);
        return 0;
    }
    if (first != EOF) ungetc(first, file);

    Orvane_ClearHotkeySlots();
    int entryCount = 0;
    int overflowReported = 0;
    char line[Orvane_TextSize];
    char section[Orvane_TextSize] = "";
    char field[Orvane_TextSize];
    char value[Orvane_TextSize];

    while (Orvane_fgets_multiplatform(line, sizeof(line), file) != NULL) {
        for (char* p = line; *p != '\0'; ++p) *p = (char)toupper((unsigned char)*p);
        size_t length = strlen(line);
        if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';

        if (strchr(line, ';') != NULL) continue;

        const char* bracket = strrchr(line, ']');
        if (bracket != NULL) {
            size_t end = (size_t)(bracket - line);
            size_t nameLength = end > 1 ? end - 1 : 0;
            memcpy(section, line + 1, nameLength);
            section[nameLength] = '\0';
            continue;
        }

        const char* equals = strrchr(line, '=');
        if (equals == NULL) continue;

        if (entryCount == Orvane_MaxIniEntries) {
            if (!overflowReported) {
                XPLMDebugString("Orvane - more than 1024 entries in Orvane.ini, the rest are ignored\n");
                overflowReported = 1;
            }
            continue;
        }
        size_t fieldLength = (size_t)(equals - line);
        memcpy(field, line, fieldLength);
        field[fieldLength] = '\0';
        strcpy(value, equals + 1);
        Orvane_IniEntry& entry = Orvane_IniSectionData[entryCount++];
        Orvane_RemoveSpaces(section, entry.Section);
        Orvane_RemoveSpaces(field, entry.Field);
        Orvane_RemoveSpaces(value, entry.Value);
    }
    fclose(file);
    if (entryCount < Orvane_IniEntriesInUse) {
        memset(&Orvane_IniSectionData[entryCount], 0,
               (size_t)(Orvane_IniEntriesInUse - entryCount) * sizeof(Orvane_IniEntry));
    }
    Orvane_IniEntriesInUse = entryCount;

    for (int i = 0; i < Orvane_MaxIniEntries; ++i) {
        Orvane_IniEntry& entry = Orvane_IniSectionData[i];
        if (entry.Section[0] == '\0') return -1;
        if (strcmp(entry.Section, "CONFIG") != 0) {
            XPLMDebugString(entry.Section);
            XPLMDebugString(" is an invalid section name\n");
            return 1;
        }
        if (!Orvane_ApplyEntry(entry)) {
            char message[Orvane_TextSize + 32];
            snprintf(message, sizeof(message), "%s %s", entry.Field, "is an invalid field");
            XPLMDebugString(message);
            XPLMDebugString("\n");
            return 2;
        }
    }
    return -1;
}

int Orvane_GetSetupFileValues() {
    XPLMDebugString("Orvane - parsing setup file\n");
    Orvane_ClearHotkeySlots();
    int result = Orvane_ParseSetupFile(Orvane_PluginINIFile);
    if (result == 0) {
        XPLMDebugString("Orvane - No Orvane.ini file found, will use defaults\n");
        return 0;
    }
    if (result == 1 || result == 2) {
        char message[64];
        snprintf(message, sizeof(message), "Parse Error in %s", result == 1 ? "Section Name" : "Config data");
        XPLMDebugString(message);
        XPLMDebugString("\n");
        return 0;
    }
    XPLMDebugString("Orvane - parsing successful\n");
    return 1;
}

// ---------------------------------------------------------------------------
// Doors

enum { Orvane_DoorOpen = 99, Orvane_DoorClosed = 0 };
enum Orvane_TravelEnd { Orvane_StillMoving, Orvane_OpeningEnded, Orvane_ClosingEnded };

// One step of a door. Every travel ends exactly at 0 or 99, so two commands
// that land before one step cannot carry the step value past an end.
static Orvane_TravelEnd Orvane_StepDoor(int& ioTransitData, int& ioLoopEnabled, int inMode) {
    if (ioLoopEnabled == 0) return Orvane_StillMoving;
    if (inMode == 0) {
        if (++ioTransitData > 98) {
            ioTransitData = Orvane_DoorOpen;
            ioLoopEnabled = 0;
            return Orvane_OpeningEnded;
        }
    } else if (inMode == 1) {
        if (--ioTransitData <= 0) {
            ioTransitData = Orvane_DoorClosed;
            ioLoopEnabled = 0;
            return Orvane_ClosingEnded;
        }
    }
    return Orvane_StillMoving;
}

// One call of a door's step callback. X-Plane calls a flight loop only at a
// frame, so the calls of a door come late by up to a frame: the door takes as
// many steps as whole transit times have passed since its travel's previous
// step, and carries the rest to its next call. The first step of a travel,
// and every call that reports no time or whose transit time is not a number
// of seconds, is one step, so a host that calls on time sees one step a call.
static Orvane_TravelEnd Orvane_MoveDoor(int& ioTransitData, int& ioLoopEnabled, int inMode, float inTransitTime,
                                        float& ioTransitCarry, float inElapsed) {
    if (ioLoopEnabled == 0) {
        ioTransitCarry = -1.0f;
        return Orvane_StillMoving;
    }
    int steps = 1;
    if (ioTransitCarry < 0.0f) {
        ioTransitCarry = 0.0f;
    } else if (inTransitTime > 0.0f && inElapsed > 0.0f) {
        const float due = ioTransitCarry + inElapsed;
        // Both times reach us as floats: 0.02 s is a hair short of five times
        // 0.004 s. A thousandth of a step is not worth waiting a frame for.
        const float whole = due / inTransitTime + 0.001f;
        if (whole >= 1.0f) {
            // No travel is longer than 99 steps, whatever the host reports;
            // below that, the cast drops the part of a step still to come.
            steps = whole < (float)Orvane_DoorOpen ? (int)whole : Orvane_DoorOpen;
            ioTransitCarry = due - (float)steps * inTransitTime;
            if (!(ioTransitCarry > 0.0f)) ioTransitCarry = 0.0f;
        } else {
            ioTransitCarry = 0.0f;
        }
    }
    Orvane_TravelEnd end = Orvane_StillMoving;
    for (int i = 0; i < steps && end == Orvane_StillMoving; ++i) end = Orvane_StepDoor(ioTransitData, ioLoopEnabled, inMode);
    if (end != Orvane_StillMoving) ioTransitCarry = -1.0f;
    return end;
}

float MissileDoorTransitLoopCB(float inElapsedSinceLastCall, float, int, void*) {
    Orvane_TravelEnd end = Orvane_MoveDoor(Orvane_MissileDoorTransitData, Orvane_MissileDoorLoopEnabled,
                                           Orvane_MissileDoorMode, Orvane_MissileDoorTransitTime,
                                           Orvane_MissileDoorTransitCarry, inElapsedSinceLastCall);
    if (end == Orvane_OpeningEnded && Orvane_MissileDoorState == 1) Orvane_MissileDoorState = 0;
    if (end == Orvane_ClosingEnded) Orvane_MissileDoorState = 2;
    return Orvane_MissileDoorTransitTime;
}

float RocketDoorTransitLoopCB(float inElapsedSinceLastCall, float, int, void*) {
    Orvane_MoveDoor(Orvane_RocketDoorTransitData, Orvane_RocketDoorLoopEnabled, Orvane_RocketDoorMode,
                    Orvane_RocketDoorTransitTime, Orvane_RocketDoorTransitCarry, inElapsedSinceLastCall);
    return Orvane_RocketDoorTransitTime;
}

float BombDoorTransitLoopCB(float inElapsedSinceLastCall, float, int, void*) {
    Orvane_MoveDoor(Orvane_BombDoorTransitData, Orvane_BombDoorLoopEnabled, Orvane_BombDoorMode,
                    Orvane_BombDoorTransitTime, Orvane_BombDoorTransitCarry, inElapsedSinceLastCall);
    return Orvane_BombDoorTransitTime;
}

float RampDoorTransitLoopCB(float inElapsedSinceLastCall, float, int, void*) {
    Orvane_MoveDoor(Orvane_RampDoorTransitData, Orvane_RampDoorLoopEnabled, Orvane_RampDoorMode,
                    Orvane_RampDoorTransitTime, Orvane_RampDoorTransitCarry, inElapsedSinceLastCall);
    return Orvane_RampDoorTransitTime;
}

float Door1TransitLoopCB(float inElapsedSinceLastCall, float, int, void*) {
    Orvane_MoveDoor(Orvane_Door1TransitData, Orvane_Door1LoopEnabled, Orvane_Door1Mode, Orvane_Door1TransitTime,
                    Orvane_Door1TransitCarry, inElapsedSinceLastCall);
    return Orvane_Door1TransitTime;
}

float Door2TransitLoopCB(float inElapsedSinceLastCall, float, int, void*) {
    Orvane_MoveDoor(Orvane_Door2TransitData, Orvane_Door2LoopEnabled, Orvane_Door2Mode, Orvane_Door2TransitTime,
                    Orvane_Door2TransitCarry, inElapsedSinceLastCall);
    return Orvane_Door2TransitTime;
}

float Door3TransitLoopCB(float inElapsedSinceLastCall, float, int, void*) {
    Orvane_MoveDoor(Orvane_Door3TransitData, Orvane_Door3LoopEnabled, Orvane_Door3Mode, Orvane_Door3TransitTime,
                    Orvane_Door3TransitCarry, inElapsedSinceLastCall);
    return Orvane_Door3TransitTime;
}

const XPLMFlightLoop_f Orvane_DoorLoops[Orvane_DoorCount] = {
    MissileDoorTransitLoopCB, RocketDoorTransitLoopCB, BombDoorTransitLoopCB, RampDoorTransitLoopCB,
    Door1TransitLoopCB,       Door2TransitLoopCB,      Door3TransitLoopCB,
};

// A command to open or to close, as a key press or the arming watcher gives it.
void Orvane_CommandDoor(const Orvane_DoorVars& inDoor, int inOpen) {
    *inDoor.TransitToggle = inOpen ? 1 : 0;
    *inDoor.LoopEnabled = 1;
    *inDoor.Mode = inOpen ? 0 : 1;
}

// ---------------------------------------------------------------------------
// Door datarefs and the editor announcement

static const char Orvane_EditorSignature[] = "xplanesdk.examples.DataRefEditor";
static const char Orvane_ToolSignature[] = "com.leecbaker.datareftool";

const char* const Orvane_DataRefNames[Orvane_DoorCount] = {
    "kestrine/doors/missile_door_transit",
    "kestrine/doors/rocket_door_transit",
    "kestrine/doors/bomb_door_transit",
    "kestrine/doors/ramp_door_transit",
    "kestrine/doors/door1_transit",
    "kestrine/doors/door2_transit",
    "kestrine/doors/door3_transit",
};

XPLMDataRef gMissileDoorTransitDataRef = NULL;
XPLMDataRef gRocketDoorTransitDataRef = NULL;
XPLMDataRef gBombDoorTransitDataRef = NULL;
XPLMDataRef gRampDoorTransitDataRef = NULL;
XPLMDataRef gDoor1TransitDataRef = NULL;
XPLMDataRef gDoor2TransitDataRef = NULL;
XPLMDataRef gDoor3TransitDataRef = NULL;

int GetMissileDoorTransitDataCallback(void*) { return Orvane_MissileDoorTransitData; }
int GetRocketDoorTransitDataCallback(void*) { return Orvane_RocketDoorTransitData; }
int GetBombDoorTransitDataCallback(void*) { return Orvane_BombDoorTransitData; }
int GetRampDoorTransitDataCallback(void*) { return Orvane_RampDoorTransitData; }
int GetDoor1TransitDataCallback(void*) { return Orvane_Door1TransitData; }
int GetDoor2TransitDataCallback(void*) { return Orvane_Door2TransitData; }
int GetDoor3TransitDataCallback(void*) { return Orvane_Door3TransitData; }

static XPLMDataRef* const Orvane_DataRefHandles[Orvane_DoorCount] = {
    &gMissileDoorTransitDataRef, &gRocketDoorTransitDataRef, &gBombDoorTransitDataRef, &gRampDoorTransitDataRef,
    &gDoor1TransitDataRef,       &gDoor2TransitDataRef,      &gDoor3TransitDataRef,
};
const XPLMGetDatai_f Orvane_DataRefReaders[Orvane_DoorCount] = {
    GetMissileDoorTransitDataCallback, GetRocketDoorTransitDataCallback, GetBombDoorTransitDataCallback,
    GetRampDoorTransitDataCallback,    GetDoor1TransitDataCallback,      GetDoor2TransitDataCallback,
    GetDoor3TransitDataCallback,
};

static void Orvane_AnnounceDataRefs(XPLMPluginID inBrowser) {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        XPLMSendMessageToPlugin(inBrowser, Orvane_MsgAddDataRef, (void*)Orvane_DataRefNames[i]);
    }
}

// Runs once, a second after start-up, so that DataRefEditor and its
// successor DataRefTool list our datarefs. DataRefTool may also answer to
// DataRefEditor's signature: it hears the names once all the same.
float OrvaneLoopCB(float, float, int, void*) {
    XPLMPluginID editor = XPLMFindPluginBySignature(Orvane_EditorSignature);
    XPLMPluginID tool = XPLMFindPluginBySignature(Orvane_ToolSignature);
    if (editor != XPLM_NO_PLUGIN_ID) Orvane_AnnounceDataRefs(editor);
    if (tool != XPLM_NO_PLUGIN_ID && tool != editor) Orvane_AnnounceDataRefs(tool);
    return 0.0f;
}

// ---------------------------------------------------------------------------
// Weapon-arming watcher

XPLMDataRef gDR_Orvane_MissileArmed = NULL;
XPLMDataRef gDR_Orvane_RocketArmed = NULL;
XPLMDataRef gDR_Orvane_BombArmed = NULL;

// Rocket and bomb doors are commanded open at every poll while armed, so they
// are held open; the missile door opens once per closing.
void CheckDataRefs() {
    if (Orvane_MissileDoorState == 2 && XPLMGetDatai(gDR_Orvane_MissileArmed) != 0) {
        Orvane_CommandDoor(Orvane_Doors[0], 1);
        Orvane_MissileDoorState = 1;
    }
    if (XPLMGetDatai(gDR_Orvane_RocketArmed) != 0) Orvane_CommandDoor(Orvane_Doors[1], 1);
    if (XPLMGetDatai(gDR_Orvane_BombArmed) != 0) Orvane_CommandDoor(Orvane_Doors[2], 1);
}

float OrvaneLoopCB2(float, float, int, void*) {
    if (gOrvane_LoopEnabled != 0) CheckDataRefs();
    return 0.1f;
}

// ---------------------------------------------------------------------------
// Key tables: the host's virtual-key codes and key-flag bits by name

const Orvane_KeyTableRow Orvane_HotKeys[Orvane_HotKeyCount] = {
    {"BACK",       0x08}, {"TAB",        0x09},
    {"CLEAR",      0x0C}, {"RETURN",     0x0D},
    {"ESCAPE",     0x1B},
    {"SPACE",      0x20}, {"PRIOR",      0x21}, {"NEXT",       0x22}, {"END",        0x23},
    {"HOME",       0x24}, {"LEFT",       0x25}, {"UP",         0x26}, {"RIGHT",      0x27},
    {"DOWN",       0x28}, {"SELECT",     0x29}, {"PRINT",      0x2A}, {"EXECUTE",    0x2B},
    {"SNAPSHOT",   0x2C}, {"INSERT",     0x2D}, {"DELETE",     0x2E}, {"HELP",       0x2F},
    {"0",          0x30}, {"1",          0x31}, {"2",          0x32}, {"3",          0x33},
    {"4",          0x34}, {"5",          0x35}, {"6",          0x36}, {"7",          0x37},
    {"8",          0x38}, {"9",          0x39},
    {"A",          0x41}, {"B",          0x42}, {"C",          0x43}, {"D",          0x44},
    {"E",          0x45}, {"F",          0x46}, {"G",          0x47}, {"H",          0x48},
    {"I",          0x49}, {"J",          0x4A}, {"K",          0x4B}, {"L",          0x4C},
    {"M",          0x4D}, {"N",          0x4E}, {"O",          0x4F}, {"P",          0x50},
    {"Q",          0x51}, {"R",          0x52}, {"S",          0x53}, {"T",          0x54},
    {"U",          0x55}, {"V",          0x56}, {"W",          0x57}, {"X",          0x58},
    {"Y",          0x59}, {"Z",          0x5A},
    {"NUMPAD0",    0x60}, {"NUMPAD1",    0x61}, {"NUMPAD2",    0x62}, {"NUMPAD3",    0x63},
    {"NUMPAD4",    0x64}, {"NUMPAD5",    0x65}, {"NUMPAD6",    0x66}, {"NUMPAD7",    0x67},
    {"NUMPAD8",    0x68}, {"NUMPAD9",    0x69},
    {"MULTIPLY",   0x6A}, {"ADD",        0x6B}, {"SEPARATOR",  0x6C}, {"SUBTRACT",   0x6D},
    {"DECIMAL",    0x6E}, {"DIVIDE",     0x6F},
    {"F1",         0x70}, {"F2",         0x71}, {"F3",         0x72}, {"F4",         0x73},
    {"F5",         0x74}, {"F6",         0x75}, {"F7",         0x76}, {"F8",         0x77},
    {"F9",         0x78}, {"F10",        0x79}, {"F11",        0x7A}, {"F12",        0x7B},
    {"F13",        0x7C}, {"F14",        0x7D}, {"F15",        0x7E}, {"F16",        0x7F},
    {"F17",        0x80}, {"F18",        0x81}, {"F19",        0x82}, {"F20",        0x83},
    {"F21",        0x84}, {"F22",        0x85}, {"F23",        0x86}, {"F24",        0x87},
    {"EQUAL",      0xB0}, {"MINUS",      0xB1}, {"RBRACE",     0xB2}, {"LBRACE",     0xB3},
    {"QUOTE",      0xB4}, {"SEMICOLON",  0xB5}, {"BACKSLASH",  0xB6}, {"COMMA",      0xB7},
    {"SLASH",      0xB8}, {"PERIOD",     0xB9}, {"BACKQUOTE",  0xBA}, {"ENTER",      0xBB},
    {"NUMPAD_ENT", 0xBC}, {"NUMPAD_EQ",  0xBD},
};

const Orvane_KeyTableRow Orvane_HotKeyModifiers[Orvane_HotKeyModifierCount] = {
    {"SHIFT",   xplm_ShiftFlag},
    {"ALT",     xplm_OptionAltFlag},
    {"CONTROL", xplm_ControlFlag},
    {"DOWN",    xplm_DownFlag},
    {"UP",      xplm_UpFlag},
};

int Orvane_TranslateHotKey(char* inKeyName) {
    for (int i = 0; i < Orvane_HotKeyCount; ++i) {
        if (strcmp(inKeyName, Orvane_HotKeys[i].Name) == 0) return Orvane_HotKeys[i].Code;
    }
    return 0;
}

// Modifier names are combined as flag bits: a name given twice counts once.
int Orvane_TranslateHotKeyModifier(char* inModifierText) {
    int flags = 0;
    for (char* token = strtok(inModifierText, " +\n"); token != NULL; token = strtok(NULL, " +\n")) {
        for (int i = 0; i < Orvane_HotKeyModifierCount; ++i) {
            if (strcmp(token, Orvane_HotKeyModifiers[i].Name) == 0) {
                flags |= Orvane_HotKeyModifiers[i].Code;
                break;
            }
        }
    }
    return flags;
}

char* Orvane_GetHotKeyDescription(int inCode) {
    for (int i = 0; i < Orvane_HotKeyCount; ++i) {
        if (Orvane_HotKeys[i].Code == inCode) return const_cast<char*>(Orvane_HotKeys[i].Name);
    }
    return NULL;
}

void Orvane_GetHotKeyModifersDescription(int inFlags, char* outText) {
    char text[32] = "";
    for (int i = 0; i < Orvane_HotKeyModifierCount; ++i) {
        if ((inFlags & Orvane_HotKeyModifiers[i].Code) != 0) {
            strcat(text, Orvane_HotKeyModifiers[i].Name);
            strcat(text, "+");
        }
    }
    size_t length = strlen(text);
    if (length > 0 && text[length - 1] == '+') text[length - 1] = '\0';
    strcpy(outText, text);
}

// ---------------------------------------------------------------------------
// Hotkeys

// Constructed when the library loads, before any entry point runs.
Orvane_Hotkey Orvane_Hotkeys[Orvane_DoorCount];
XPLMHotKeyID Orvane_HotKey[Orvane_DoorCount];
// The reference texts live here for as long as their hotkeys are registered:
// the host keeps the pointer and hands it back to the callback.
char Orvane_TempBuffer[Orvane_DoorCount][Orvane_TextSize];

// The reference text is the door index, "00" to "06".
void Orvane_HotKeyCallback(void* inRefcon) {
    int door = atoi((const char*)inRefcon);
    if (door < 0 || door >= Orvane_DoorCount) return;
    const Orvane_DoorVars& vars = Orvane_Doors[door];
    Orvane_CommandDoor(vars, *vars.TransitToggle == 0);
}

void Orvane_GetHotKeyValues(int inSlot, char* outKeyName, char* outModifiers) {
    char virtualKey = 0;
    XPLMKeyFlags flags = 0;
    char description[512];
    XPLMPluginID owner = XPLM_NO_PLUGIN_ID;
    XPLMGetHotKeyInfo(Orvane_HotKey[inSlot], &virtualKey, &flags, description, &owner);
    const char* name = Orvane_GetHotKeyDescription((unsigned char)virtualKey);
    strcpy(outKeyName, name != NULL ? name : "");
    Orvane_GetHotKeyModifersDescription(flags, outModifiers);
}

static void Orvane_RegisterHotKeys() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        Orvane_Hotkey& slot = Orvane_Hotkeys[i];
        if (slot.GetHotKeyActive() == 0) continue;
        snprintf(Orvane_TempBuffer[i], sizeof(Orvane_TempBuffer[i]), "%02d", i);
        Orvane_HotKey[i] = XPLMRegisterHotKey((char)(slot.GetHotKey() & 0xFF), slot.GetHotKeyModifier(),
                                              Orvane_TempBuffer[i], Orvane_HotKeyCallback, Orvane_TempBuffer[i]);
    }
}

static void Orvane_UnregisterHotKeys() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        Orvane_Hotkey& slot = Orvane_Hotkeys[i];
        if (slot.GetHotKeyActive() == 0) continue;
        XPLMUnregisterHotKey(Orvane_HotKey[i]);
        slot.SetHotKey(0);
        slot.SetHotKeyModifier(0);
        slot.SetHotKeyActive(0);
    }
}

// ---------------------------------------------------------------------------
// Commands

// X-Plane's keyboard and joystick settings list the commands by name and
// show the description; cockpit switches and other plug-ins use them too.
const Orvane_CommandRow Orvane_Commands[Orvane_CommandCount] = {
    {"kestrine/doors/missile_door_toggle", "Orvane: toggle the missile door", 0, Orvane_CommandToggle},
    {"kestrine/doors/missile_door_open",   "Orvane: open the missile door",   0, Orvane_CommandOpen},
    {"kestrine/doors/missile_door_close",  "Orvane: close the missile door",  0, Orvane_CommandClose},
    {"kestrine/doors/rocket_door_toggle",  "Orvane: toggle the rocket door",  1, Orvane_CommandToggle},
    {"kestrine/doors/rocket_door_open",    "Orvane: open the rocket door",    1, Orvane_CommandOpen},
    {"kestrine/doors/rocket_door_close",   "Orvane: close the rocket door",   1, Orvane_CommandClose},
    {"kestrine/doors/bomb_door_toggle",    "Orvane: toggle the bomb door",    2, Orvane_CommandToggle},
    {"kestrine/doors/bomb_door_open",      "Orvane: open the bomb door",      2, Orvane_CommandOpen},
    {"kestrine/doors/bomb_door_close",     "Orvane: close the bomb door",     2, Orvane_CommandClose},
    {"kestrine/doors/ramp_door_toggle",    "Orvane: toggle the ramp door",    3, Orvane_CommandToggle},
    {"kestrine/doors/ramp_door_open",      "Orvane: open the ramp door",      3, Orvane_CommandOpen},
    {"kestrine/doors/ramp_door_close",     "Orvane: close the ramp door",     3, Orvane_CommandClose},
    {"kestrine/doors/door1_toggle",        "Orvane: toggle door 1",           4, Orvane_CommandToggle},
    {"kestrine/doors/door1_open",          "Orvane: open door 1",             4, Orvane_CommandOpen},
    {"kestrine/doors/door1_close",         "Orvane: close door 1",            4, Orvane_CommandClose},
    {"kestrine/doors/door2_toggle",        "Orvane: toggle door 2",           5, Orvane_CommandToggle},
    {"kestrine/doors/door2_open",          "Orvane: open door 2",             5, Orvane_CommandOpen},
    {"kestrine/doors/door2_close",         "Orvane: close door 2",            5, Orvane_CommandClose},
    {"kestrine/doors/door3_toggle",        "Orvane: toggle door 3",           6, Orvane_CommandToggle},
    {"kestrine/doors/door3_open",          "Orvane: open door 3",             6, Orvane_CommandOpen},
    {"kestrine/doors/door3_close",         "Orvane: close door 3",            6, Orvane_CommandClose},
};

XPLMCommandRef gOrvane_Commands[Orvane_CommandCount];

// A toggle is a press of the door's hotkey; open and close command that
// direction whatever the toggle says. Held buttons repeat and releases end a
// command: only its beginning acts. Returning 1 lets other handlers of the
// same command run as well.
int Orvane_CommandHandler(XPLMCommandRef, XPLMCommandPhase inPhase, void* inRefcon) {
    if (inPhase != xplm_CommandBegin || inRefcon == NULL) return 1;
    const Orvane_CommandRow& row = *(const Orvane_CommandRow*)inRefcon;
    const Orvane_DoorVars& vars = Orvane_Doors[row.Door];
    switch (row.Kind) {
        case Orvane_CommandToggle: Orvane_CommandDoor(vars, *vars.TransitToggle == 0); break;
        case Orvane_CommandOpen: Orvane_CommandDoor(vars, 1); break;
        case Orvane_CommandClose: Orvane_CommandDoor(vars, 0); break;
    }
    return 1;
}

// X-Plane keeps a command once it is created (a second start gets the same
// one back); the handlers are ours to take back at stop.
static void Orvane_RegisterCommands() {
    for (int i = 0; i < Orvane_CommandCount; ++i) {
        gOrvane_Commands[i] = XPLMCreateCommand(Orvane_Commands[i].Name, Orvane_Commands[i].Description);
        XPLMRegisterCommandHandler(gOrvane_Commands[i], Orvane_CommandHandler, 1, (void*)&Orvane_Commands[i]);
    }
}

static void Orvane_UnregisterCommands() {
    for (int i = 0; i < Orvane_CommandCount; ++i) {
        XPLMUnregisterCommandHandler(gOrvane_Commands[i], Orvane_CommandHandler, 1, (void*)&Orvane_Commands[i]);
    }
}

// ---------------------------------------------------------------------------
// Entry points

ORVANE_EXPORT int XPluginStart(char* outName, char* outSig, char* outDesc) {
    strcpy(outName, Orvane_PluginName);
    strcpy(outSig, Orvane_PluginSignature);
    strcpy(outDesc, Orvane_PluginDescription);

    Orvane_FormSetupFilePath();
    Orvane_GetSetupFileValues();

    gDR_Orvane_MissileArmed = XPLMFindDataRef("sim/cockpit/weapons/missiles_armed");
    gDR_Orvane_RocketArmed = XPLMFindDataRef("sim/cockpit/weapons/rockets_armed");
    gDR_Orvane_BombArmed = XPLMFindDataRef("sim/cockpit/weapons/bombs_armed");

    for (int i = 0; i < Orvane_DoorCount; ++i) {
        *Orvane_DataRefHandles[i] =
            XPLMRegisterDataAccessor(Orvane_DataRefNames[i], xplmType_Int, 0, Orvane_DataRefReaders[i], NULL, NULL,
                                     NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
    }

    XPLMRegisterFlightLoopCallback(OrvaneLoopCB, 1.0f, NULL);
    XPLMRegisterFlightLoopCallback(OrvaneLoopCB2, 1.0f, NULL);
    for (int i = 0; i < Orvane_DoorCount; ++i) XPLMRegisterFlightLoopCallback(Orvane_DoorLoops[i], 0.01f, NULL);

    Orvane_RegisterHotKeys();
    Orvane_RegisterCommands();

    for (int i = 0; i < Orvane_DoorCount; ++i) {
        *Orvane_Doors[i].TransitData = 0;
        *Orvane_Doors[i].LoopEnabled = 0;
        *Orvane_Doors[i].TransitToggle = 0;
        *Orvane_Doors[i].TransitCarry = -1.0f;
    }
    gOrvane_LoopEnabled = 0;
    return 1;
}

ORVANE_EXPORT void XPluginStop(void) {
    Orvane_UnregisterHotKeys();
    Orvane_UnregisterCommands();
    for (int i = 0; i < Orvane_DoorCount; ++i) XPLMUnregisterFlightLoopCallback(Orvane_DoorLoops[i], NULL);
    XPLMUnregisterFlightLoopCallback(OrvaneLoopCB, NULL);
    XPLMUnregisterFlightLoopCallback(OrvaneLoopCB2, NULL);
}

ORVANE_EXPORT int XPluginEnable(void) { return 1; }

ORVANE_EXPORT void XPluginDisable(void) {}

// Only the host's notice that the user's aircraft (index 0) has been loaded
// is acted on.
ORVANE_EXPORT void XPluginReceiveMessage(XPLMPluginID inFromWho, int inMessage, void* inParam) {
    if (inFromWho == XPLM_PLUGIN_XPLANE && inMessage == XPLM_MSG_PLANE_LOADED && (intptr_t)inParam == 0) {
        gOrvane_LoopEnabled = 1;
    }
}
