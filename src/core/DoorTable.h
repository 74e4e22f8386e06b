// The seven doors: one row a door holding every fact about it, and the state
// of each door while the plug-in runs. Everything the plug-in does door by
// door goes in this order, the door index: its dataref, its setup-file
// fields, its commands, its hotkey slot in Orvane_Hotkeys and the reference
// text "00" to "06" its hotkey is registered under.
#ifndef ORVANE_DOORTABLE_H
#define ORVANE_DOORTABLE_H

enum Orvane_DoorIndex {
    Orvane_MissileDoor,
    Orvane_RocketDoor,
    Orvane_BombDoor,
    Orvane_RampDoor,
    Orvane_Door1,
    Orvane_Door2,
    Orvane_Door3,
    Orvane_DoorCount
};

// The setup file's three fields of a door, in the order of its row.
enum Orvane_FieldKind { Orvane_FieldTransitTime, Orvane_FieldHotKey, Orvane_FieldHotKeyModifiers, Orvane_FieldKindCount };
enum { Orvane_FieldCount = Orvane_DoorCount * Orvane_FieldKindCount };

// The three X-Plane commands of a door, in the order of its row.
enum Orvane_CommandKind { Orvane_CommandToggle, Orvane_CommandOpen, Orvane_CommandClose, Orvane_CommandKindCount };
enum { Orvane_CommandCount = Orvane_DoorCount * Orvane_CommandKindCount };

struct Orvane_DoorCommand {
    const char* Name;
    const char* Description;  // what X-Plane's keyboard and joystick settings show
    int Door;
    Orvane_CommandKind Kind;
};

// What the arming watcher does with a door while its weapon is armed.
enum Orvane_ArmedRule {
    Orvane_NoWeapon,
    // Commanded open at every poll: held open against its key.
    Orvane_HeldOpenWhileArmed,
    // Opened once; its key may close it, and after a full closing the next
    // poll opens it again (the door's arming state keeps track).
    Orvane_OpenedOncePerClosing
};

struct Orvane_DoorRow {
    const char* Word;       // "missile_door": in the names of its dataref and its commands
    const char* ShortName;  // "missile": orvane-sim's word for its dataref
    const char* Label;      // "missile door": for people
    const char* Called;     // "the missile door": the door in a sentence
    const char* DataRef;
    const char* Fields[Orvane_FieldKindCount];
    Orvane_DoorCommand Commands[Orvane_CommandKindCount];
    const char* ArmedDataRef;  // the simulator's dataref of the door's weapon; null for none
    Orvane_ArmedRule WhenArmed;
    float DefaultTransitTime;  // until the setup file gives one; 0: the door never moves
};

// A row from the few words that differ between doors.
#define ORVANE_DOOR_ROW(door, word, shortName, label, called, FIELD, armedDataRef, whenArmed, defaultTransitTime) \
    {word, shortName, label, called, "kestrine/doors/" word "_transit",                                           \
     {FIELD "TRANSITTIME", FIELD "HOTKEY", FIELD "HOTKEYMODIFIERS"},                                               \
     {{"kestrine/doors/" word "_toggle", "Orvane: toggle " called, door, Orvane_CommandToggle},                    \
      {"kestrine/doors/" word "_open", "Orvane: open " called, door, Orvane_CommandOpen},                          \
      {"kestrine/doors/" word "_close", "Orvane: close " called, door, Orvane_CommandClose}},                      \
     armedDataRef, whenArmed, defaultTransitTime}

inline constexpr Orvane_DoorRow Orvane_DoorTable[Orvane_DoorCount] = {
    //              door                word            short      label           called               fields          weapon-armed dataref                   when armed                    transit time
    ORVANE_DOOR_ROW(Orvane_MissileDoor, "missile_door", "missile", "missile door", "the missile door",   "MISSILEDOOR",  "sim/cockpit/weapons/missiles_armed",  Orvane_OpenedOncePerClosing,  0.0f),
    ORVANE_DOOR_ROW(Orvane_RocketDoor,  "rocket_door",  "rocket",  "rocket door",  "the rocket door",    "ROCKETDOOR",   "sim/cockpit/weapons/rockets_armed",   Orvane_HeldOpenWhileArmed,    0.0f),
    ORVANE_DOOR_ROW(Orvane_BombDoor,    "bomb_door",    "bomb",    "bomb door",    "the bomb door",      "BOMBDOOR",     "sim/cockpit/weapons/bombs_armed",     Orvane_HeldOpenWhileArmed,    0.0f),
    ORVANE_DOOR_ROW(Orvane_RampDoor,    "ramp_door",    "ramp",    "ramp door",    "the ramp door",      "RAMPDOOR",     nullptr,                               Orvane_NoWeapon,              0.0f),
    ORVANE_DOOR_ROW(Orvane_Door1,       "door1",        "door1",   "door 1",       "door 1",             "DOOR1",        nullptr,                               Orvane_NoWeapon,              0.0f),
    ORVANE_DOOR_ROW(Orvane_Door2,       "door2",        "door2",   "door 2",       "door 2",             "DOOR2",        nullptr,                               Orvane_NoWeapon,              0.0f),
    ORVANE_DOOR_ROW(Orvane_Door3,       "door3",        "door3",   "door 3",       "door 3",             "DOOR3",        nullptr,                               Orvane_NoWeapon,              0.0f),
};

// A door's arming state, which only a door opened once per closing uses:
// armable; an opening the watcher commanded under way; that opening done
// (the watcher leaves the door to its key until it closes again).
enum { Orvane_ArmingDone = 0, Orvane_ArmingUnderWay = 1, Orvane_Armable = 2 };

// The time carried by a door whose travel has taken no step yet (at rest, or
// set moving since its last call): time at rest never counts.
constexpr float Orvane_NoCarry = -1.0f;

// One door while the plug-in runs.
struct Orvane_DoorState {
    float TransitTime;   // seconds between two steps; every call of the door's step callback returns it
    int TransitData;     // the step value, 0 closed to 99 open: the door's dataref
    int LoopEnabled;     // moving flag: 1 while the door travels
    int Mode;            // direction: 0 opening, 1 closing
    int TransitToggle;   // what the next key press commands: 0 opens, 1 closes
    float TransitCarry;  // the time of the travel not yet turned into steps, in seconds
    int ArmingState;
};

// Every door's state, by door index.
struct Orvane_DoorStateSet {
    Orvane_DoorState Door[Orvane_DoorCount];
};

// What loading the plug-in gives a door.
constexpr Orvane_DoorState Orvane_LoadState(const Orvane_DoorRow& inRow) {
    return Orvane_DoorState{inRow.DefaultTransitTime, 0, 0, 0, 0, Orvane_NoCarry, Orvane_Armable};
}

constexpr Orvane_DoorStateSet Orvane_LoadStates() {
    Orvane_DoorStateSet states{};
    for (int i = 0; i < Orvane_DoorCount; ++i) states.Door[i] = Orvane_LoadState(Orvane_DoorTable[i]);
    return states;
}

// The doors the plug-in moves and publishes. Hidden, which tells the code
// of the plug-in's other files that it lies in the same binary: they read it
// directly, not through the table an .xpl looks up other binaries' symbols
// in, as the step callbacks at every frame must.
#if defined(_WIN32)
#define ORVANE_HIDDEN
#else
#define ORVANE_HIDDEN __attribute__((visibility("hidden")))
#endif
extern ORVANE_HIDDEN Orvane_DoorStateSet Orvane_DoorStates;

// What every start-up does to the doors: each at rest and closed, its toggle
// cleared; transit times, directions and arming states stay as they are.
void Orvane_SettleDoors(Orvane_DoorStateSet& ioDoors);

// The doors and the hotkey slots back to what loading the plug-in gave them,
// for the programs that run the plug-in's code many times in one process.
void Orvane_ResetToLoadValues();

#endif  // ORVANE_DOORTABLE_H
