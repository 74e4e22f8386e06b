// What reading a setup file meets, in the order it meets them, handed to a
// listener one note at a time: the plug-in logs the problems (SetupLog.h);
// the checker (orvane-check, orvane-sim --check) explains all of it from the
// same notes.
#ifndef ORVANE_SETUPNOTES_H
#define ORVANE_SETUPNOTES_H

#include "DoorTable.h"
#include "LineReader.h"

enum { Orvane_MaxIniEntries = 1024 };
// Reading stops after this many bytes: far more than any setup file holds.
// It looks at two more at most: the second character of a line end that
// the limit cuts, and one to tell whether the file goes on.
enum { Orvane_MaxSetupFileBytes = 4 * 1024 * 1024, Orvane_SetupBytesLookedAt = Orvane_MaxSetupFileBytes + 2 };

// One entry line of the setup file, names and value upper-cased and without
// spaces, with the section it stood under.
struct Orvane_IniEntry {
    char Section[Orvane_TextSize];
    char Field[Orvane_TextSize];
    char Value[Orvane_TextSize];
};

enum Orvane_SetupNoteKind {
    // Reading the lines.
    Orvane_NoteByteOrderMark,     // the file begins with a UTF-8 byte order mark, which is skipped
    Orvane_NoteUtf16,             // the file begins with a UTF-16 byte order mark; Text: its two bytes
    Orvane_NoteSection,           // a section line; Text: its name as entries carry it
    Orvane_NoteIgnoredText,       // text that is no setting, section or comment; Column: where it begins
    Orvane_NoteCommentedSetting,  // a setting on a line that holds a ';'
    Orvane_NoteCommentedSection,  // a section line that holds a ';'
    Orvane_NoteLongLine,          // a line over 255 characters, whose pieces are read as lines
    Orvane_NoteTooManyEntries,    // the first entry line past the table's 1024 entries
    Orvane_NoteTooLarge,          // reading stopped after Orvane_MaxSetupFileBytes
    // Walking the entries.
    Orvane_NoteEntry,                   // an entry of one of the 21 fields, with what it sets
    Orvane_NoteOutsideSection,          // an entry under no section name: the walk ends
    Orvane_NoteInvalidSection,          // an entry under a section other than CONFIG: the walk ends
    Orvane_NoteInvalidField,            // an entry whose field name is none of the 21: the walk ends
    Orvane_NoteTabInSectionName,        // the invalid section name holds a tab
    Orvane_NoteTabInFieldName,          // the invalid field name holds a tab
    Orvane_NoteUnknownFieldName,        // Text: the invalid field name; Suggestion: the nearest field name, or null
    Orvane_NoteNoKeyName,               // a hotkey field with nothing after its '='
    Orvane_NoteUnknownKey,              // Text: the value; Suggestion: a key name, or null
    Orvane_NoteKeyWithModifiers,        // a value such as SHIFT+F5; Suggestion: its key name; Length: up to its last '+';
                                        // Modifiers: what comes before as the modifier field names it, or null
    Orvane_NoteUnknownModifier,         // Text: the name; Suggestion: modifier names, or null
    Orvane_NoteNoTransitTime,           // a transit-time field with nothing after its '='
    Orvane_NoteNotANumber,              // Text: the value
    Orvane_NoteNotDecimal,              // hexadecimal, INF or NAN
    Orvane_NoteNumberTooLarge,          // beyond what a transit time holds
    Orvane_NoteTextAfterNumber,         // Text: the number and the text after it; Length: the number's
    Orvane_NoteDecimalComma,            // as Orvane_NoteTextAfterNumber; Suggestion: the text with a point
    Orvane_NoteZeroTransitTime,
    Orvane_NoteNegativeTransitTime,
    Orvane_NoteLongTransitTime          // over 1 s; Text, Length: the number as written
};
enum { Orvane_SetupNoteKindCount = Orvane_NoteLongTransitTime + 1 };  // the last kind's, plus one

struct Orvane_SetupNote {
    Orvane_SetupNoteKind Kind;
    int Line;                      // the line of the file, from 1
    int Column;                    // where the line's piece begins, from 1
    const Orvane_IniEntry* Entry;  // walk notes: the entry
    int Door;                      // the door whose field the entry sets, once known; -1 before
    Orvane_FieldKind Field;        // and which of its fields
    const char* Text;              // what the kind says; never null
    int Length;                    // what the kind says
    const char* Suggestion;        // names from the tables the writer may have meant, or null
    const char* Modifiers;         // Orvane_NoteKeyWithModifiers: modifier names joined by '+' (CTRL+R: CONTROL), or null
    float Seconds;                 // transit-time entries: the transit time they set
    int Code;                      // hotkey entries: the key code; modifier entries: the flags
    int Applied;                   // 0: after the entry that ended the walk, examined and not applied
    // 1: an entry under no section or another one, examined (not applied)
    // as it would read once [CONFIG] stands above it; the checker's alone.
    int Supposed;
};
typedef void (*Orvane_SetupNote_f)(const Orvane_SetupNote* inNote, void* inRefcon);

#endif  // ORVANE_SETUPNOTES_H
