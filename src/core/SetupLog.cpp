#include "SetupLog.h"

#include <cstdio>
#include <cstring>

#include "Decimal.h"

Orvane_NoteLogging Orvane_SetupNoteLogging(Orvane_SetupNoteKind inKind) {
    switch (inKind) {
        case Orvane_NoteByteOrderMark:
        case Orvane_NoteSection:
        case Orvane_NoteIgnoredText:
        case Orvane_NoteEntry: return Orvane_NotLogged;
        case Orvane_NoteUtf16:
        case Orvane_NoteTooManyEntries:
        case Orvane_NoteTooLarge:
        case Orvane_NoteOutsideSection:
        case Orvane_NoteInvalidSection:
        case Orvane_NoteInvalidField: return Orvane_LoggedAlone;
        case Orvane_NoteCommentedSetting:
        case Orvane_NoteCommentedSection:
        case Orvane_NoteLongLine:
        case Orvane_NoteTabInSectionName:
        case Orvane_NoteTabInFieldName:
        case Orvane_NoteUnknownFieldName:
        case Orvane_NoteNoKeyName:
        case Orvane_NoteUnknownKey:
        case Orvane_NoteKeyWithModifiers:
        case Orvane_NoteUnknownModifier:
        case Orvane_NoteNoTransitTime:
        case Orvane_NoteNotANumber:
        case Orvane_NoteNotDecimal:
        case Orvane_NoteNumberTooLarge:
        case Orvane_NoteTextAfterNumber:
        case Orvane_NoteDecimalComma:
        case Orvane_NoteZeroTransitTime:
        case Orvane_NoteNegativeTransitTime:
        case Orvane_NoteLongTransitTime: return Orvane_LoggedForSetting;
    }
    return Orvane_NotLogged;
}

Orvane_NoteLogging Orvane_DescribeSetupNote(const Orvane_SetupNote* inNote, char* outText, int inSize) {
    // X-Plane calls a flight loop that returns 0 no more: the door's step
    // runs once, as the plug-in starts, and the door does not move after it.
    static const char kNeverMoves[] = "the transit time is 0, so the door does not move after start-up";
    static const char kGiveSeconds[] = "write the seconds between two of its 99 steps, such as 0.02";
    const size_t size = (size_t)inSize;
    const char* text = inNote->Text;
    const int length = inNote->Length;
    const char* suggestion = inNote->Suggestion;
    outText[0] = '\0';
    switch (inNote->Kind) {
        case Orvane_NoteByteOrderMark:
        case Orvane_NoteSection:
        case Orvane_NoteIgnoredText:
        case Orvane_NoteEntry: break;
        case Orvane_NoteTooManyEntries:
            snprintf(outText, size, "Orvane - more than %d entries in Orvane.ini, the rest are ignored",
                     (int)Orvane_MaxIniEntries);
            break;
        case Orvane_NoteUtf16:
            snprintf(outText, size,
                     "Orvane - Orvane.ini is saved as UTF-16 (it begins with the bytes %s), which the plug-in cannot "
                     "read as text; save it as UTF-8 or ANSI",
                     text);
            break;
        case Orvane_NoteTooLarge:
            snprintf(outText, size, "Orvane - Orvane.ini is larger than %d MiB, only its first %d MiB are read",
                     Orvane_MaxSetupFileBytes / (1024 * 1024), Orvane_MaxSetupFileBytes / (1024 * 1024));
            break;
        case Orvane_NoteOutsideSection:
            snprintf(outText, size,
                     "Orvane - %s on line %d stands outside [CONFIG], the rest of Orvane.ini is ignored; put [CONFIG] "
                     "alone on a line above the settings",
                     text, inNote->Line);
            break;
        case Orvane_NoteInvalidSection: snprintf(outText, size, "%s is an invalid section name", text); break;
        case Orvane_NoteInvalidField: snprintf(outText, size, "%s %s", text, "is an invalid field"); break;
        case Orvane_NoteCommentedSetting:
            snprintf(outText, size,
                     "a ';' makes the whole line a comment, so its setting is not applied; "
                     "put a comment on a line of its own");
            break;
        case Orvane_NoteCommentedSection:
            snprintf(outText, size,
                     "a ';' makes the whole line a comment, so it begins no section; "
                     "put a comment on a line of its own");
            break;
        case Orvane_NoteLongLine:
            snprintf(outText, size,
                     "longer than 255 characters, so it is read as pieces of 255, each a line of its own; "
                     "keep each setting on a line of at most 255 characters");
            break;
        case Orvane_NoteTabInSectionName:
            snprintf(outText, size, "the section name holds a tab, which is not removed as spaces are; remove the tab");
            break;
        case Orvane_NoteTabInFieldName:
            snprintf(outText, size, "the field name holds a tab, which is not removed as spaces are; remove the tab");
            break;
        case Orvane_NoteUnknownFieldName:
            snprintf(outText, size, "'%s' is not one of the %d field names%s%s%s", text, (int)Orvane_FieldCount,
                     suggestion ? "; did you mean " : "", suggestion ? suggestion : "", suggestion ? "?" : "");
            break;
        case Orvane_NoteNoKeyName: snprintf(outText, size, "no key name after '=', the door gets no key"); break;
        case Orvane_NoteUnknownKey:
            snprintf(outText, size, "'%s' is not a key name, the door gets no key%s%s%s", text,
                     suggestion ? "; did you mean " : "", suggestion ? suggestion : "", suggestion ? "?" : "");
            break;
        case Orvane_NoteKeyWithModifiers:
            snprintf(outText, size, "'%s' is not a key name, the door gets no key; write %s here and %.*s in %s", text,
                     suggestion, length, text,
                     inNote->Door >= 0 ? Orvane_DoorTable[inNote->Door].Fields[Orvane_FieldHotKeyModifiers] : "");
            break;
        case Orvane_NoteUnknownModifier:
            snprintf(outText, size, "'%s' is not a modifier name, it is left out%s%s%s", text,
                     suggestion ? "; did you mean " : "", suggestion ? suggestion : "", suggestion ? "?" : "");
            break;
        case Orvane_NoteNoTransitTime: snprintf(outText, size, "no number after '=', %s", kNeverMoves); break;
        case Orvane_NoteNotANumber: snprintf(outText, size, "'%s' is not a number, %s", text, kNeverMoves); break;
        case Orvane_NoteNotDecimal:
            snprintf(outText, size, "'%s' is not a decimal number, %s", text, kNeverMoves);
            break;
        case Orvane_NoteNumberTooLarge:
            snprintf(outText, size, "'%s' is too large for a transit time, %s", text, kNeverMoves);
            break;
        case Orvane_NoteTextAfterNumber:
            snprintf(outText, size, "'%s' has text after the number %.*s, which is ignored; write the seconds alone",
                     text, length, text);
            break;
        case Orvane_NoteDecimalComma:
            snprintf(outText, size, "'%s' has a comma where the decimal point belongs, so it reads as %.*s; write %s",
                     text, length, text, suggestion);
            break;
        case Orvane_NoteZeroTransitTime:
            snprintf(outText, size, "a transit time of 0 keeps the door from moving after start-up; %s", kGiveSeconds);
            break;
        case Orvane_NoteNegativeTransitTime:
            snprintf(outText, size, "a negative transit time goes back to X-Plane as a count of frames, not seconds; %s",
                     kGiveSeconds);
            break;
        case Orvane_NoteLongTransitTime: {
            // Written out only where the figures stay readable: up to a
            // travel of some 30 years.
            const double seconds = (double)inNote->Seconds;
            char travelText[48] = "99 times as long";
            char stepText[48] = "a 99th of it";
            if (seconds < 1e7) {
                Orvane_WriteDecimal(99.0 * seconds, 3, travelText, sizeof(travelText));
                strcat(travelText, " s");
                // The step time for that travel, to four significant digits.
                const double step = seconds / 99.0;
                int decimals = 0;
                for (double scaled = step; decimals < 12 && scaled < 1000.0; scaled *= 10.0) ++decimals;
                Orvane_WriteDecimal(step, decimals, stepText, sizeof(stepText));
            }
            snprintf(outText, size,
                     "a transit time of %.*s s is the time of each of the door's 99 steps, so a full travel takes %s; "
                     "for a full travel of %.*s s write %s",
                     length, text, travelText, length, text, stepText);
            break;
        }
    }
    return Orvane_SetupNoteLogging(inNote->Kind);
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
