// The plug-in's own functions and state, for the unit tests and tools that
// are linked with the plug-in's code. The shipped .xpl exports only the five
// entry points; everything declared here stays hidden inside it.
#ifndef ORVANE_INTERNAL_H
#define ORVANE_INTERNAL_H

#include <cstdio>

#include "Orvane_HotkeyClass.h"
#include "Orvane_XPLM.h"

enum { Orvane_DoorCount = 7 };
enum { Orvane_MaxIniEntries = 1024 };
enum { Orvane_TextSize = 256, Orvane_PathSize = 512 };
enum { Orvane_MsgAddDataRef = 0x01000000 };

// Key-name and modifier tables.
struct Orvane_KeyTableRow {
    char Name[80];
    int Code;
};
enum { Orvane_HotKeyCount = 111, Orvane_HotKeyModifierCount = 5 };
extern const Orvane_KeyTableRow Orvane_HotKeys[Orvane_HotKeyCount];
extern const Orvane_KeyTableRow Orvane_HotKeyModifiers[Orvane_HotKeyModifierCount];

int Orvane_TranslateHotKey(char* inKeyName);
int Orvane_TranslateHotKeyModifier(char* inModifierText);
char* Orvane_GetHotKeyDescription(int inCode);
void Orvane_GetHotKeyModifersDescription(int inFlags, char* outText);

// Hotkey slots, host handles and reference texts.
extern Orvane_Hotkey Orvane_Hotkeys[Orvane_DoorCount];
extern XPLMHotKeyID Orvane_HotKey[Orvane_DoorCount];
extern char Orvane_TempBuffer[Orvane_DoorCount][Orvane_TextSize];
void Orvane_HotKeyCallback(void* inRefcon);
void Orvane_GetHotKeyValues(int inSlot, char* outKeyName, char* outModifiers);

// Setup file.
struct Orvane_IniEntry {
    char Section[Orvane_TextSize];
    char Field[Orvane_TextSize];
    char Value[Orvane_TextSize];
};
extern char Orvane_PluginINIFile[Orvane_PathSize];
extern Orvane_IniEntry Orvane_IniSectionData[Orvane_MaxIniEntries];
char* Orvane_fgets_multiplatform(char* outBuffer, int inSize, FILE* inStream);
void Orvane_RemoveSpaces(const char* inSource, char* outDestination);
int Orvane_ParseSetupFile(const char* inPath);
int Orvane_GetSetupFileValues();
void Orvane_FormSetupFilePath();
#if APL
int Orvane_ConvertPath(const char* inHFSPath, char* outPOSIXPath, int inPOSIXPathSize);
#endif

// One setup-file field: its name and what it sets.
enum Orvane_FieldKind { Orvane_FieldTransitTime, Orvane_FieldHotKey, Orvane_FieldHotKeyModifiers };
struct Orvane_FieldRow {
    const char* Name;
    Orvane_FieldKind Kind;
    int Door;
};
enum { Orvane_FieldCount = 21 };
extern const Orvane_FieldRow Orvane_Fields[Orvane_FieldCount];

// Door state.
extern float Orvane_MissileDoorTransitTime, Orvane_RocketDoorTransitTime, Orvane_BombDoorTransitTime,
    Orvane_RampDoorTransitTime, Orvane_Door1TransitTime, Orvane_Door2TransitTime, Orvane_Door3TransitTime;
extern int Orvane_MissileDoorTransitData, Orvane_RocketDoorTransitData, Orvane_BombDoorTransitData,
    Orvane_RampDoorTransitData, Orvane_Door1TransitData, Orvane_Door2TransitData, Orvane_Door3TransitData;
extern int Orvane_MissileDoorLoopEnabled, Orvane_RocketDoorLoopEnabled, Orvane_BombDoorLoopEnabled,
    Orvane_RampDoorLoopEnabled, Orvane_Door1LoopEnabled, Orvane_Door2LoopEnabled, Orvane_Door3LoopEnabled;
extern int Orvane_MissileDoorMode, Orvane_RocketDoorMode, Orvane_BombDoorMode, Orvane_RampDoorMode,
    Orvane_Door1Mode, Orvane_Door2Mode, Orvane_Door3Mode;
extern int Orvane_MissileDoorTransitToggle, Orvane_RocketDoorTransitToggle, Orvane_BombDoorTransitToggle,
    Orvane_RampDoorTransitToggle, Orvane_Door1TransitToggle, Orvane_Door2TransitToggle, Orvane_Door3TransitToggle;
extern float Orvane_MissileDoorTransitCarry, Orvane_RocketDoorTransitCarry, Orvane_BombDoorTransitCarry,
    Orvane_RampDoorTransitCarry, Orvane_Door1TransitCarry, Orvane_Door2TransitCarry, Orvane_Door3TransitCarry;
extern int Orvane_MissileDoorState;

// A door's variables by door index, for code that is the same for every door.
struct Orvane_DoorVars {
    float* TransitTime;
    int* TransitData;
    int* LoopEnabled;
    int* Mode;
    int* TransitToggle;
    float* TransitCarry;
};
extern const Orvane_DoorVars Orvane_Doors[Orvane_DoorCount];
// A command to open (inOpen != 0) or to close, as a key press or the arming
// watcher gives it.
void Orvane_CommandDoor(const Orvane_DoorVars& inDoor, int inOpen);

float MissileDoorTransitLoopCB(float, float, int, void*);
float RocketDoorTransitLoopCB(float, float, int, void*);
float BombDoorTransitLoopCB(float, float, int, void*);
float RampDoorTransitLoopCB(float, float, int, void*);
float Door1TransitLoopCB(float, float, int, void*);
float Door2TransitLoopCB(float, float, int, void*);
float Door3TransitLoopCB(float, float, int, void*);
// The seven step callbacks by door index.
extern const XPLMFlightLoop_f Orvane_DoorLoops[Orvane_DoorCount];

// Door datarefs and the editor announcement.
extern const char* const Orvane_DataRefNames[Orvane_DoorCount];
extern XPLMDataRef gMissileDoorTransitDataRef, gRocketDoorTransitDataRef, gBombDoorTransitDataRef,
    gRampDoorTransitDataRef, gDoor1TransitDataRef, gDoor2TransitDataRef, gDoor3TransitDataRef;
int GetMissileDoorTransitDataCallback(void*);
int GetRocketDoorTransitDataCallback(void*);
int GetBombDoorTransitDataCallback(void*);
int GetRampDoorTransitDataCallback(void*);
int GetDoor1TransitDataCallback(void*);
int GetDoor2TransitDataCallback(void*);
int GetDoor3TransitDataCallback(void*);
// The seven read callbacks by door index.
extern const XPLMGetDatai_f Orvane_DataRefReaders[Orvane_DoorCount];
float OrvaneLoopCB(float, float, int, void*);

// X-Plane commands: three for each door, handled by one handler whose
// reference is the command's row.
enum Orvane_CommandKind { Orvane_CommandToggle, Orvane_CommandOpen, Orvane_CommandClose };
struct Orvane_CommandRow {
    const char* Name;
    const char* Description;
    int Door;
    Orvane_CommandKind Kind;
};
enum { Orvane_CommandCount = 21 };
extern const Orvane_CommandRow Orvane_Commands[Orvane_CommandCount];
extern XPLMCommandRef gOrvane_Commands[Orvane_CommandCount];
int Orvane_CommandHandler(XPLMCommandRef inCommand, XPLMCommandPhase inPhase, void* inRefcon);

// Weapon-arming watcher.
extern XPLMDataRef gDR_Orvane_MissileArmed, gDR_Orvane_RocketArmed, gDR_Orvane_BombArmed;
extern int gOrvane_LoopEnabled;
float OrvaneLoopCB2(float, float, int, void*);
void CheckDataRefs();

#endif  // ORVANE_INTERNAL_H
