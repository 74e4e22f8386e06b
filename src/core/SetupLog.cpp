#include "SetupLog.h"

#include <cstdio>
#include <cstring>

#include "Decimal.h"
#include "DoorMotion.h"
#include "KeyTables.h"

// X-Plane calls a flight loop that returns 0 no more: the door's step runs
// once, as the plug-in starts, and the door does not move after it.
#define ORVANE_NEVER_MOVES "the transit time is 0, so the door does not move after start-up"

// In the order of Orvane_SetupNoteKind, one row a kind.
static constexpr Orvane_NoteKindRow Orvane_NoteKindRows[] = {
    {Orvane_NoteByteOrderMark, Orvane_NotLogged, nullptr,
     Orvane_CheckedAsIs, "begins with a UTF-8 byte order mark (EF BB BF), which the plug-in skips"},
    // Said before the listing, with the form the bytes show.
    {Orvane_NoteUtf16, Orvane_LoggedAlone,
     "Orvane - Orvane.ini is saved as UTF-16 (it begins with the bytes {text}), which the plug-in cannot read as "
     "text; save it as UTF-8 or ANSI",
     Orvane_NotChecked, nullptr},
    {Orvane_NoteSection, Orvane_NotLogged, nullptr, Orvane_CheckedAsIs, "section [{text}]"},
    {Orvane_NoteIgnoredText, Orvane_NotLogged, nullptr,
     Orvane_CheckedAsProblem, "text{from-column} ignored: neither a setting ('='), a section (']') nor a comment (';')"},
    {Orvane_NoteCommentedSetting, Orvane_LoggedForSetting,
     "a ';' makes the whole line a comment, so its setting is not applied; put a comment on a line of its own",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteCommentedSection, Orvane_LoggedForSetting,
     "a ';' makes the whole line a comment, so it begins no section; put a comment on a line of its own",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteLongLine, Orvane_LoggedForSetting,
     "longer than {line-length} characters, so it is read as pieces of {line-length}, each a line of its own; keep "
     "each setting on a line of at most {line-length} characters",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteTooManyEntries, Orvane_LoggedAlone,
     "Orvane - more than {max-entries} entries in Orvane.ini, the rest are ignored", Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteTooLarge, Orvane_LoggedAlone,
     "Orvane - Orvane.ini is larger than {max-mib} MiB, only its first {max-mib} MiB are read",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteEntry, Orvane_NotLogged, nullptr, Orvane_CheckedAsIs, "{entry}"},
    {Orvane_NoteOutsideSection, Orvane_LoggedAlone,
     "Orvane - {text} on line {line} stands outside [CONFIG], the rest of Orvane.ini is ignored; put [CONFIG] alone "
     "on a line above the settings",
     Orvane_CheckedAsProblem,
     "{text} stands outside [CONFIG] (before any section line, after '[]', or under a section line that a ';' made "
     "a comment){stops}; put [CONFIG] alone on a line above the settings"},
    {Orvane_NoteInvalidSection, Orvane_LoggedAlone, "{text} is an invalid section name",
     Orvane_CheckedAsProblem, "[{text}] is not a valid section (only [CONFIG] is){stops}"},
    {Orvane_NoteInvalidField, Orvane_LoggedAlone, "{text} is an invalid field",
     Orvane_CheckedAsProblem, "{text} is not one of the {field-count} field names{stops}{did-you-mean}"},
    {Orvane_NoteTabInSectionName, Orvane_LoggedForSetting,
     "the section name holds a tab, which is not removed as spaces are; remove the tab", Orvane_CheckedAsProblem,
     nullptr},
    {Orvane_NoteTabInFieldName, Orvane_LoggedForSetting,
     "the field name holds a tab, which is not removed as spaces are; remove the tab", Orvane_CheckedAsProblem,
     nullptr},
    // Said by the checker with the invalid field that follows it.
    {Orvane_NoteUnknownFieldName, Orvane_LoggedForSetting,
     "'{text}' is not one of the {field-count} field names{did-you-mean}", Orvane_NotChecked, nullptr},
    {Orvane_NoteNoKeyName, Orvane_LoggedForSetting, "no key name after '=', the door gets no key",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteUnknownKey, Orvane_LoggedForSetting, "'{text}' is not a key name, the door gets no key{did-you-mean}",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteKeyWithModifiers, Orvane_LoggedForSetting,
     "'{text}' is not a key name, the door gets no key; write {suggestion} here and {modifiers-in-field}",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteUnknownModifier, Orvane_LoggedForSetting,
     "'{text}' is not a modifier name, it is left out{did-you-mean}", Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteNoTransitTime, Orvane_LoggedForSetting, "no number after '=', {never-moves}",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteNotANumber, Orvane_LoggedForSetting, "'{text}' is not a number, {never-moves}",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteNotDecimal, Orvane_LoggedForSetting, "'{text}' is not a decimal number, {never-moves}",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteNumberTooLarge, Orvane_LoggedForSetting, "'{text}' is too large for a transit time, {never-moves}",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteTextAfterNumber, Orvane_LoggedForSetting,
     "'{text}' has text after the number {part}, which is ignored; write the seconds alone", Orvane_CheckedAsProblem,
     nullptr},
    {Orvane_NoteDecimalComma, Orvane_LoggedForSetting,
     "'{text}' has a comma where the decimal point belongs, so it reads as {part}; write {suggestion}",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteZeroTransitTime, Orvane_LoggedForSetting,
     "a transit time of 0 keeps the door from moving after start-up; {give-seconds}", Orvane_CheckedAsProblem,
     nullptr},
    {Orvane_NoteNegativeTransitTime, Orvane_LoggedForSetting,
     "a negative transit time goes back to X-Plane as a count of frames, not seconds; {give-seconds}",
     Orvane_CheckedAsProblem, nullptr},
    {Orvane_NoteLongTransitTime, Orvane_LoggedForSetting,
     "a transit time of {part} s is the time of each of the door's {steps} steps, so a full travel takes {travel}; "
     "for a full travel of {part} s write {step}",
     Orvane_CheckedAsProblem, nullptr},
};

static constexpr bool Orvane_NoteKindRowsInOrder() {
    if (sizeof(Orvane_NoteKindRows) / sizeof(Orvane_NoteKindRows[0]) != Orvane_SetupNoteKindCount) return false;
    for (int i = 0; i < Orvane_SetupNoteKindCount; ++i) {
        if (Orvane_NoteKindRows[i].Kind != i) return false;
        // A note the log shows has words for it; one it does not, none.
        if ((Orvane_NoteKindRows[i].Logging == Orvane_NotLogged) != (Orvane_NoteKindRows[i].LogWords == nullptr)) {
            return false;
        }
        // The checker shows a note the log does not in words of its own.
        if (Orvane_NoteKindRows[i].Checked != Orvane_NotChecked && Orvane_NoteKindRows[i].LogWords == nullptr &&
            Orvane_NoteKindRows[i].CheckWords == nullptr) {
            return false;
        }
    }
    return true;
}
static_assert(Orvane_NoteKindRowsInOrder(), "one row for each kind of note, in the kinds' order, with its words");

const Orvane_NoteKindRow& Orvane_NoteKind(Orvane_SetupNoteKind inKind) { return Orvane_NoteKindRows[inKind]; }

Orvane_NoteLogging Orvane_SetupNoteLogging(Orvane_SetupNoteKind inKind) { return Orvane_NoteKindRows[inKind].Logging; }

namespace {

void Orvane_AppendText(const Orvane_NoteWriter& inWriter, const char* inText) {
    inWriter.Append(inText, strlen(inText), inWriter.Refcon);
}

void Orvane_AppendNumber(const Orvane_NoteWriter& inWriter, long inNumber) {
    char digits[24];
    Orvane_WriteDecimal((double)inNumber, 0, digits, sizeof(digits));
    Orvane_AppendText(inWriter, digits);
}

int Orvane_IsPart(const char* inName, size_t inLength, const char* inPart) {
    return strlen(inPart) == inLength && memcmp(inName, inPart, inLength) == 0;
}

// The full travel of a transit time over 1 s, and the step time for a full
// travel that long, to four significant digits: written out only where the
// figures stay readable, up to a travel of some 30 years.
void Orvane_AppendLongTravel(const Orvane_NoteWriter& inWriter, const Orvane_SetupNote* inNote, int inStep) {
    const double inSeconds = (double)inNote->Seconds;
    char text[48];
    if (inSeconds >= 1e7) {
        Orvane_WriteNoteWords(inStep ? "a {steps}th of it" : "{steps} times as long", inNote, inWriter);
        return;
    }
    if (!inStep) {
        Orvane_WriteDecimal(Orvane_FullTravelSteps * inSeconds, 3, text, sizeof(text));
        Orvane_AppendText(inWriter, text);
        Orvane_AppendText(inWriter, " s");
        return;
    }
    const double step = inSeconds / Orvane_FullTravelSteps;
    int decimals = 0;
    for (double scaled = step; decimals < 12 && scaled < 1000.0; scaled *= 10.0) ++decimals;
    Orvane_WriteDecimal(step, decimals, text, sizeof(text));
    Orvane_AppendText(inWriter, text);
}

void Orvane_WritePart(const char* inName, size_t inLength, const Orvane_SetupNote* inNote,
                      const Orvane_NoteWriter& inWriter) {
    const char* text = inNote->Text;
    const char* suggestion = inNote->Suggestion;
    if (Orvane_IsPart(inName, inLength, "text")) {
        if (inWriter.AppendText != NULL) {
            inWriter.AppendText(text, strlen(text), inWriter.Refcon);
        } else {
            Orvane_AppendText(inWriter, text);
        }
    } else if (Orvane_IsPart(inName, inLength, "part")) {
        inWriter.Append(text, (size_t)inNote->Length, inWriter.Refcon);
    } else if (Orvane_IsPart(inName, inLength, "line")) {
        Orvane_AppendNumber(inWriter, inNote->Line);
    } else if (Orvane_IsPart(inName, inLength, "suggestion")) {
        Orvane_AppendText(inWriter, suggestion != NULL ? suggestion : "");
    } else if (Orvane_IsPart(inName, inLength, "did-you-mean")) {
        if (suggestion == NULL) return;
        Orvane_AppendText(inWriter, "; did you mean ");
        Orvane_AppendText(inWriter, suggestion);
        Orvane_AppendText(inWriter, "?");
    } else if (Orvane_IsPart(inName, inLength, "modifiers-in-field")) {
        // Names the modifier field takes, or where they go and what they are.
        Orvane_AppendText(inWriter, inNote->Modifiers != NULL ? inNote->Modifiers : "the modifiers");
        Orvane_AppendText(inWriter, " in ");
        if (inNote->Door >= 0) Orvane_AppendText(inWriter, Orvane_DoorTable[inNote->Door].Fields[Orvane_FieldHotKeyModifiers]);
        if (inNote->Modifiers == NULL) {
            Orvane_AppendText(inWriter, ", named ");
            const int held[] = {Orvane_ShiftFlag, Orvane_OptionAltFlag, Orvane_ControlFlag};
            for (int i = 0; i < 3; ++i) {
                char name[16];
                Orvane_GetHotKeyModifersDescription(held[i], name);
                Orvane_AppendText(inWriter, i == 0 ? "" : i == 2 ? " or " : ", ");
                Orvane_AppendText(inWriter, name);
            }
        }
    } else if (Orvane_IsPart(inName, inLength, "travel") || Orvane_IsPart(inName, inLength, "step")) {
        Orvane_AppendLongTravel(inWriter, inNote, Orvane_IsPart(inName, inLength, "step"));
    } else if (Orvane_IsPart(inName, inLength, "field-count")) {
        Orvane_AppendNumber(inWriter, Orvane_FieldCount);
    } else if (Orvane_IsPart(inName, inLength, "max-entries")) {
        Orvane_AppendNumber(inWriter, Orvane_MaxIniEntries);
    } else if (Orvane_IsPart(inName, inLength, "max-mib")) {
        Orvane_AppendNumber(inWriter, Orvane_MaxSetupFileBytes / (1024 * 1024));
    } else if (Orvane_IsPart(inName, inLength, "line-length")) {
        Orvane_AppendNumber(inWriter, Orvane_TextSize - 1);
    } else if (Orvane_IsPart(inName, inLength, "steps")) {
        Orvane_AppendNumber(inWriter, Orvane_FullTravelSteps);
    } else if (Orvane_IsPart(inName, inLength, "never-moves")) {
        Orvane_AppendText(inWriter, ORVANE_NEVER_MOVES);
    } else if (Orvane_IsPart(inName, inLength, "give-seconds")) {
        Orvane_WriteNoteWords("write the seconds between two of its {steps} steps, such as 0.02", inNote, inWriter);
    } else if (inWriter.AppendPart == NULL || !inWriter.AppendPart(inName, inLength, inNote, inWriter.Refcon)) {
        // A name nobody knows is written as it stands.
        inWriter.Append(inName - 1, inLength + 2, inWriter.Refcon);
    }
}

// The words into a buffer, cut as snprintf cuts them.
struct Orvane_BufferWriter {
    char* Text;
    size_t Size;
    size_t Length;
};

void Orvane_AppendToBuffer(const char* inText, size_t inLength, void* inRefcon) {
    Orvane_BufferWriter& buffer = *(Orvane_BufferWriter*)inRefcon;
    const size_t room = buffer.Size - 1 - buffer.Length;
    const size_t count = inLength < room ? inLength : room;
    memcpy(buffer.Text + buffer.Length, inText, count);
    buffer.Length += count;
    buffer.Text[buffer.Length] = '\0';
}

}  // namespace

void Orvane_WriteNoteWords(const char* inWords, const Orvane_SetupNote* inNote, const Orvane_NoteWriter& inWriter) {
    for (const char* p = inWords; *p != '\0';) {
        const char* open = strchr(p, '{');
        if (open == NULL) {
            Orvane_AppendText(inWriter, p);
            return;
        }
        const char* close = strchr(open, '}');
        if (open > p) inWriter.Append(p, (size_t)(open - p), inWriter.Refcon);
        Orvane_WritePart(open + 1, (size_t)(close - open - 1), inNote, inWriter);
        p = close + 1;
    }
}

Orvane_NoteLogging Orvane_DescribeSetupNote(const Orvane_SetupNote* inNote, char* outText, int inSize) {
    const Orvane_NoteKindRow& row = Orvane_NoteKindRows[inNote->Kind];
    outText[0] = '\0';
    if (row.LogWords != NULL) {
        Orvane_BufferWriter buffer = {outText, (size_t)inSize, 0};
        const Orvane_NoteWriter writer = {Orvane_AppendToBuffer, NULL, NULL, &buffer};
        Orvane_WriteNoteWords(row.LogWords, inNote, writer);
    }
    return row.Logging;
}

namespace {

struct Orvane_SetupLog {
    Orvane_Log Log;
    int Listed;   // lines about single settings written
    int LeftOut;  // and those left out
};

void Orvane_LogLeftOut(Orvane_SetupLog& ioLog) {
    if (ioLog.LeftOut == 0) return;
    char message[128];
    snprintf(message, sizeof(message), "Orvane - %d more problem%s in Orvane.ini not listed; orvane-check lists them all\n",
             ioLog.LeftOut, ioLog.LeftOut == 1 ? "" : "s");
    ioLog.Log.Write(message, ioLog.Log.Refcon);
    ioLog.LeftOut = 0;
}

void Orvane_LogSetupNote(const Orvane_SetupNote* inNote, void* inRefcon) {
    Orvane_SetupLog& log = *(Orvane_SetupLog*)inRefcon;
    const Orvane_NoteLogging logging = Orvane_SetupNoteLogging(inNote->Kind);
    if (logging == Orvane_NotLogged) return;
    if (logging == Orvane_LoggedForSetting && log.Listed == Orvane_MaxSettingLogLines) {
        ++log.LeftOut;
        return;
    }
    // The walk ends with these: the count of left-out lines goes before them.
    if (inNote->Kind == Orvane_NoteOutsideSection || inNote->Kind == Orvane_NoteInvalidSection ||
        inNote->Kind == Orvane_NoteInvalidField) {
        Orvane_LogLeftOut(log);
    }
    char message[Orvane_NoteTextSize + 64];
    int prefix = 0;
    if (logging == Orvane_LoggedForSetting) {
        prefix = snprintf(message, sizeof(message), "Orvane - Orvane.ini line %d: ", inNote->Line);
        ++log.Listed;
    }
    Orvane_DescribeSetupNote(inNote, message + prefix, Orvane_NoteTextSize);
    strcat(message, "\n");
    log.Log.Write(message, log.Log.Refcon);
}

}  // namespace

Orvane_Settings Orvane_ReadSetupBytesLogged(Orvane_SetupBytes inBytes, const Orvane_Log& inLog) {
    Orvane_SetupLog log = {inLog, 0, 0};
    const Orvane_Settings settings = Orvane_ReadSetupBytes(inBytes, Orvane_LogSetupNote, &log, 0);
    Orvane_LogLeftOut(log);
    return settings;
}

Orvane_Settings Orvane_LoadSetupBytes(Orvane_SetupBytes inBytes, const Orvane_Log& inLog) {
    inLog.Write("Orvane - parsing setup file\n", inLog.Refcon);
    const Orvane_Settings settings = Orvane_ReadSetupBytesLogged(inBytes, inLog);
    if (settings.Result == Orvane_SetupUnreadable) {
        inLog.Write("Orvane - No Orvane.ini file found, will use defaults\n", inLog.Refcon);
    } else if (settings.Result == Orvane_SetupBadSection || settings.Result == Orvane_SetupBadField) {
        char message[64];
        snprintf(message, sizeof(message), "Parse Error in %s",
                 settings.Result == Orvane_SetupBadSection ? "Section Name" : "Config data");
        inLog.Write(message, inLog.Refcon);
        inLog.Write("\n", inLog.Refcon);
    } else {
        inLog.Write("Orvane - parsing successful\n", inLog.Refcon);
    }
    return settings;
}
