// The setup file read into settings, and the settings applied to the doors.
// Reading touches no door: it returns what the file sets, field by field.
#ifndef ORVANE_SETUPFILE_H
#define ORVANE_SETUPFILE_H

#include "Orvane_HotkeyClass.h"
#include "SetupNotes.h"

// The entry table of the last read, in file order (the lines the entries
// came from: SetupEntries.h).
extern Orvane_IniEntry Orvane_IniSectionData[Orvane_MaxIniEntries];

// What a read sets in one field: the last entry of the field that was
// applied, its line and the first problem noted for it.
struct Orvane_FieldSetting {
    int Given;                     // an entry of the field was applied
    int Line;                      // the line of that entry
    float Seconds;                 // a transit-time field: the transit time
    int Code;                      // a hotkey field: the key code; a modifier field: the flags
    Orvane_SetupNoteKind Problem;  // Orvane_NoteEntry when there was none
};

// Orvane_ParseSetupFile's codes: the file did not open and nothing was read;
// an entry outside [CONFIG] or under another section; an unknown field name;
// every entry applied.
enum { Orvane_SetupUnreadable = 0, Orvane_SetupBadSection = 1, Orvane_SetupBadField = 2, Orvane_SetupRead = -1 };

struct Orvane_Settings {
    int Result;
    Orvane_FieldSetting Fields[Orvane_DoorCount][Orvane_FieldKindCount];
};

// A setup file's bytes, as far as reading it looks (Orvane_SetupBytesLookedAt);
// Bytes null when there is no file that can be read.
struct Orvane_SetupBytes {
    const char* Bytes;
    size_t Size;
};

// The bytes of the file at inPath, in a buffer of the core's own that the
// next call reuses. Only a regular file is read: opening a FIFO would wait
// for a writer, and a device such as /dev/zero never ends.
Orvane_SetupBytes Orvane_ReadSetupFileBytes(const char* inPath);

// Reads and walks a setup file's bytes as the plug-in does, handing each
// note to inNote. The walk stops at the entry that ends it; with
// inExamineAll it goes on, noting what each later entry would set without
// taking it into the settings. Bytes that are no file give the settings of
// a file that did not open.
Orvane_Settings Orvane_ReadSetupBytes(Orvane_SetupBytes inBytes, Orvane_SetupNote_f inNote, void* inRefcon,
                                      int inExamineAll);
// The same of the file at inPath.
Orvane_Settings Orvane_ReadSetupFile(const char* inPath, Orvane_SetupNote_f inNote, void* inRefcon, int inExamineAll);

// Sets the transit times and hotkey slots that the settings give; the
// fields not given keep their values, and every slot is cleared first.
// Settings of a file that did not open change nothing. Returns their Result.
int Orvane_ApplySettings(const Orvane_Settings& inSettings, Orvane_DoorStateSet& ioDoors,
                         Orvane_Hotkey ioSlots[Orvane_DoorCount]);

#endif  // ORVANE_SETUPFILE_H
