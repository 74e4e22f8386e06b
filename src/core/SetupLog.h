// The setup file's lines in the log: which notes show and in what words, and
// the whole read at start-up as the log shows it. The log is whatever the
// caller hands in: XPLMDebugString in the plug-in, a list in the checker.
// Each kind of note has one row, which says how the log and the checker
// (orvane-check, orvane-sim --check, the web page) show it, in their words.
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

// How the checker lists a note: not at all, as what a line does, or as a
// problem with it.
enum Orvane_NoteChecked { Orvane_NotChecked, Orvane_CheckedAsIs, Orvane_CheckedAsProblem };

// A kind of note and its words. In the words, a name in braces stands for a
// part of the note (Orvane_WriteNoteWords): {text} its text, {part} its
// text's first Length characters, {line}, {suggestion}, {did-you-mean}
// ("; did you mean X?" when there is a suggestion), {modifier-field} (its
// door's), {travel} and {step} (a long transit time's full travel, and the
// step for a full travel of that long); and a fact of the reading:
// {field-count}, {max-entries}, {max-mib}, {line-length}, {steps}; and the
// words {never-moves} and {give-seconds}. The checker's words may name
// parts of its own.
struct Orvane_NoteKindRow {
    Orvane_SetupNoteKind Kind;
    Orvane_NoteLogging Logging;
    const char* LogWords;  // null when not logged
    Orvane_NoteChecked Checked;
    const char* CheckWords;  // null: the log's words, without their "Orvane - "
};
const Orvane_NoteKindRow& Orvane_NoteKind(Orvane_SetupNoteKind inKind);

// Where a note's words go, piece by piece: Append gets each; AppendText, if
// given, gets the note's own text ({text}) instead, to show it as it likes;
// AppendPart, if given, the parts the core does not know, and returns 0
// when it does not know them either.
struct Orvane_NoteWriter {
    void (*Append)(const char* inText, size_t inLength, void* inRefcon);
    void (*AppendText)(const char* inText, size_t inLength, void* inRefcon);
    int (*AppendPart)(const char* inName, size_t inLength, const Orvane_SetupNote* inNote, void* inRefcon);
    void* Refcon;
};
void Orvane_WriteNoteWords(const char* inWords, const Orvane_SetupNote* inNote, const Orvane_NoteWriter& inWriter);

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
