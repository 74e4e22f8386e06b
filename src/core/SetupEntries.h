// The first of the setup file's two phases: every entry line into the entry
// table, with the section it stands under and the line it came from. The
// second phase (SetupWalk.cpp) checks and takes in the entries in file order.
#ifndef ORVANE_SETUPENTRIES_H
#define ORVANE_SETUPENTRIES_H

#include <cstring>

#include "SetupNotes.h"

struct Orvane_NoteSink {
    Orvane_SetupNote_f Note;
    void* Refcon;
};

inline Orvane_SetupNote Orvane_MakeNote(Orvane_SetupNoteKind inKind, int inLine) {
    Orvane_SetupNote note;
    memset(&note, 0, sizeof(note));
    note.Kind = inKind;
    note.Line = inLine;
    note.Column = 1;
    note.Door = -1;
    note.Text = "";
    note.Applied = 1;
    return note;
}

// The line of the file that each entry of Orvane_IniSectionData came from.
extern int Orvane_IniEntryLines[Orvane_MaxIniEntries];

// Fills the entry table from a setup file's bytes, noting what it meets on
// the way. Returns how many entries it filled.
int Orvane_ReadEntryTable(const char* inBytes, size_t inSize, const Orvane_NoteSink& inSink);

#endif  // ORVANE_SETUPENTRIES_H
