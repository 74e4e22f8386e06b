// The plug-in's X-Plane side: what it registers with the host and the
// callbacks the host calls, each a thin layer over the core (../core), under
// the names the plug-in has always given them. The shipped .xpl exports only
// the five entry points; everything declared here stays inside it, for the
// unit tests, fuzz targets and benchmarks that link the same code.
#ifndef ORVANE_PLUGIN_H
#define ORVANE_PLUGIN_H

#include "DoorMotion.h"
#include "DoorTable.h"
#include "KeyTables.h"
#include "LineReader.h"
#include "Orvane_HotkeyClass.h"
#include "Orvane_XPLM.h"

// The DataRefEditor message that adds a dataref to its list.
enum { Orvane_MsgAddDataRef = 0x01000000 };

// The setup file: its path, formed at each start, and its reading
// (SetupFile.cpp).
extern char Orvane_PluginINIFile[Orvane_PathSize];
void Orvane_FormSetupFilePath();
// Reads the file at inPath and applies it to the doors and hotkey slots,
// logging its problems; returns the read's code (Orvane_SetupRead...). Kept
// as the interface names it: start-up reads through the one below.
int Orvane_ParseSetupFile(const char* inPath);
// The whole read at start-up, with its first and last log lines; 1 when it
// succeeded.
int Orvane_GetSetupFileValues();

// Each door's callbacks, made from its index: its step callback, a flight
// loop, and its dataref's read callback. Inline with a constant door, so
// that each reads and writes its own door directly: the simulator calls
// every step callback at every frame.
template <int Door>
float Orvane_DoorLoop(float inElapsedSinceLastCall, float, int, void*) {
    return Orvane_StepDoor(Orvane_DoorTable[Door], Orvane_DoorStates.Door[Door], inElapsedSinceLastCall);
}
template <int Door>
int Orvane_DoorReader(void*) {
    return Orvane_DoorStates.Door[Door].TransitData;
}

// The door indices 0 to Count - 1, as a list of template arguments (the Mac
// build's C++ headers are the few of cmake/macos-sdk, without <utility>).
template <int... Door>
struct Orvane_DoorIndices {};
template <int Count, int... Door>
struct Orvane_MakeDoorIndices : Orvane_MakeDoorIndices<Count - 1, Count - 1, Door...> {};
template <int... Door>
struct Orvane_MakeDoorIndices<0, Door...> {
    using Indices = Orvane_DoorIndices<Door...>;
};

// The callbacks of every door of the door table, in door order: one each,
// so that their number and order follow the table's.
template <typename Doors>
struct Orvane_DoorCallbackTables;
template <int... Door>
struct Orvane_DoorCallbackTables<Orvane_DoorIndices<Door...>> {
    static constexpr XPLMFlightLoop_f Loops[] = {Orvane_DoorLoop<Door>...};
    static constexpr XPLMGetDatai_f Readers[] = {Orvane_DoorReader<Door>...};
};
using Orvane_DoorCallbacks = Orvane_DoorCallbackTables<Orvane_MakeDoorIndices<Orvane_DoorCount>::Indices>;
// The seven step callbacks, and the seven read callbacks, by door index.
inline constexpr const XPLMFlightLoop_f (&Orvane_DoorLoops)[Orvane_DoorCount] = Orvane_DoorCallbacks::Loops;
inline constexpr const XPLMGetDatai_f (&Orvane_DataRefReaders)[Orvane_DoorCount] = Orvane_DoorCallbacks::Readers;

// The door datarefs' handles by door index (DataRefs.cpp).
extern XPLMDataRef Orvane_DoorDataRefs[Orvane_DoorCount];
void Orvane_RegisterDataRefs();

// The announcement to DataRefEditor and DataRefTool, a second after start-up
// (Announcement.cpp).
float OrvaneLoopCB(float, float, int, void*);

// The weapon-arming watcher (Watcher.cpp). gOrvane_LoopEnabled: set by the
// host's notice that the user's aircraft has been loaded; the watcher acts
// only once it is set.
extern int gOrvane_LoopEnabled;
// The simulator's weapon-armed datarefs by door index; null for a door
// without a weapon.
extern XPLMDataRef Orvane_ArmedDataRefs[Orvane_DoorCount];
void Orvane_FindWeaponDataRefs();
float OrvaneLoopCB2(float, float, int, void*);
void CheckDataRefs();

// The registration of the nine flight loops (FlightLoops.cpp).
void Orvane_RegisterFlightLoops();
void Orvane_UnregisterFlightLoops();

// Hotkeys: the host's handles and reference texts by slot, the callback
// (Hotkeys.cpp).
extern XPLMHotKeyID Orvane_HotKey[Orvane_DoorCount];
extern char Orvane_TempBuffer[Orvane_DoorCount][Orvane_TextSize];
void Orvane_HotKeyCallback(void* inRefcon);
// A registered hotkey read back from the host as names; kept as the
// interface names it, though nothing of the plug-in's own reads it back.
void Orvane_GetHotKeyValues(int inSlot, char* outKeyName, char* outModifiers);
void Orvane_RegisterHotKeys();
// The log lines of the slots whose hotkeys are registered with DOWN added,
// which the registration writes once it has registered them.
void Orvane_LogHotKeyRegistrations();
void Orvane_UnregisterHotKeys();

// X-Plane commands: three for each door, by door index and kind
// (door * Orvane_CommandKindCount + kind), handled by one handler whose
// reference is the command's row of the door table (Commands.cpp).
extern XPLMCommandRef gOrvane_Commands[Orvane_CommandCount];
int Orvane_CommandHandler(XPLMCommandRef inCommand, XPLMCommandPhase inPhase, void* inRefcon);
void Orvane_RegisterCommands();
void Orvane_UnregisterCommands();

// Each door's pieces under the names the plug-in has always given them.
#include "Orvane_Interface.h"

#endif  // ORVANE_PLUGIN_H
