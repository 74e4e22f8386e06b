// The setup file's lines in the log: which notes show and in what words, and
// the whole read at start-up as the log shows it. The log is whatever the
// caller hands in: XPLMDebugString in the plug-in, a list in the checker.
#ifndef ORVANE_SETUPLOG_H
#define ORVANE_SETUPLOG_H

#include "SetupFile.h"

// Where the lines go: Write gets each piece with the reference; the pieces
// carry their own line feeds.
struct Orvane_Log {
    void (*Write)(const char* inText, void* inRefcon);
    void* Refcon;
};

// How a note shows in the log: not at all, as a line of its own, or as one
// of the lines about single settings ("Orvane - Orvane.ini line N: ...").
enum Orvane_NoteLogging { Orvane_NotLogged, Orvane_LoggedAlone, Orvane_LoggedForSetting };
enum { Orvane_NoteTextSize = 1024 };
// Lines about single settings in one read's log; the rest are counted.
enum { Orvane_MaxSettingLogLines = 32 };

Orvane_NoteLogging Orvane_SetupNoteLogging(Orvane_SetupNoteKind inKind);
// What the log says of a note, without the line prefix of the lines about
// single settings and without the line feed; empty for a note not logged.
Orvane_NoteLogging Orvane_DescribeSetupNote(const Orvane_SetupNote* inNote, char* outText, int inSize);

// Reads a setup file's bytes, logging its problems as they are met, at most
// Orvane_MaxSettingLogLines of them about single settings and then a count
// of the rest.
Orvane_Settings Orvane_ReadSetupBytesLogged(Orvane_SetupBytes inBytes, const Orvane_Log& inLog);

// The read of the setup file at start-up, with all its log lines: that the
// read begins, the file's problems, and the outcome.
Orvane_Settings Orvane_LoadSetupBytes(Orvane_SetupBytes inBytes, const Orvane_Log& inLog);

#endif  // ORVANE_SETUPLOG_H
