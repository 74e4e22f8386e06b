// The second phase of reading the setup file: the entries checked and taken
// into the settings in file order, up to the first one under a wrong section
// or of an unknown field.
#include <cstring>

#include "Decimal.h"
#include "KeyTables.h"
#include "NearestName.h"
#include "SetupEntries.h"
#include "SetupFile.h"

namespace {

struct Orvane_Walk {
    Orvane_NoteSink Sink;
    Orvane_Settings Settings;
    // The field the current entry sets, while it is applied: its first
    // problem is kept.
    Orvane_FieldSetting* Setting;
};

void Orvane_Send(Orvane_Walk& ioWalk, Orvane_SetupNote& ioNote, Orvane_SetupNoteKind inKind) {
    ioNote.Kind = inKind;
    if (inKind != Orvane_NoteEntry && ioWalk.Setting != NULL && ioWalk.Setting->Problem == Orvane_NoteEntry) {
        ioWalk.Setting->Problem = inKind;
    }
    ioWalk.Sink.Note(&ioNote, ioWalk.Sink.Refcon);
}

// The entry's field takes its value, when the entry is applied.
void Orvane_Take(Orvane_Walk& ioWalk, const Orvane_SetupNote& inNote, float inSeconds, int inCode) {
    ioWalk.Setting = NULL;
    if (!inNote.Applied) return;
    Orvane_FieldSetting& setting = ioWalk.Settings.Fields[inNote.Door][inNote.Field];
    setting.Given = 1;
    setting.Line = inNote.Line;
    setting.Seconds = inSeconds;
    setting.Code = inCode;
    setting.Problem = Orvane_NoteEntry;
    ioWalk.Setting = &setting;
}

void Orvane_WalkTransitTime(Orvane_Walk& ioWalk, const Orvane_IniEntry& inEntry, Orvane_SetupNote& ioNote) {
    float seconds = 0.0f;
    const char* number = inEntry.Value;
    int length = 0;
    const Orvane_DecimalRead read = Orvane_ReadDecimal(inEntry.Value, &seconds, &number, &length);
    Orvane_Take(ioWalk, ioNote, seconds, 0);
    ioNote.Seconds = seconds;
    ioNote.Text = inEntry.Value;
    Orvane_Send(ioWalk, ioNote, Orvane_NoteEntry);
    switch (read) {
        case Orvane_DecimalEmpty: Orvane_Send(ioWalk, ioNote, Orvane_NoteNoTransitTime); return;
        case Orvane_DecimalNone: Orvane_Send(ioWalk, ioNote, Orvane_NoteNotANumber); return;
        case Orvane_DecimalNotDecimal: Orvane_Send(ioWalk, ioNote, Orvane_NoteNotDecimal); return;
        case Orvane_DecimalTooLarge: Orvane_Send(ioWalk, ioNote, Orvane_NoteNumberTooLarge); return;
        case Orvane_DecimalWithText:
        case Orvane_DecimalNumber: break;
    }
    ioNote.Text = number;
    ioNote.Length = length;
    if (read == Orvane_DecimalWithText && number[length] == ',' && number[length + 1] >= '0' &&
        number[length + 1] <= '9') {
        // The decimal comma of many languages: what the writer meant is plain.
        char pointed[Orvane_TextSize];
        strcpy(pointed, number);
        pointed[length] = '.';
        float meant = 0.0f;
        const char* meantNumber = pointed;
        int meantLength = 0;
        Orvane_ReadDecimal(pointed, &meant, &meantNumber, &meantLength);
        pointed[meantLength] = '\0';
        ioNote.Suggestion = pointed;
        Orvane_Send(ioWalk, ioNote, Orvane_NoteDecimalComma);
        return;
    }
    if (read == Orvane_DecimalWithText) Orvane_Send(ioWalk, ioNote, Orvane_NoteTextAfterNumber);
    if (seconds == 0.0f) {
        Orvane_Send(ioWalk, ioNote, Orvane_NoteZeroTransitTime);
    } else if (seconds < 0.0f) {
        Orvane_Send(ioWalk, ioNote, Orvane_NoteNegativeTransitTime);
    } else if (seconds > 1.0f) {
        Orvane_Send(ioWalk, ioNote, Orvane_NoteLongTransitTime);
    }
}

void Orvane_WalkHotKey(Orvane_Walk& ioWalk, Orvane_IniEntry& ioEntry, Orvane_SetupNote& ioNote) {
    const int key = Orvane_TranslateHotKey(ioEntry.Value);
    Orvane_Take(ioWalk, ioNote, 0.0f, key);
    ioNote.Code = key;
    ioNote.Text = ioEntry.Value;
    Orvane_Send(ioWalk, ioNote, Orvane_NoteEntry);
    if (key != 0) return;
    if (ioEntry.Value[0] == '\0') {
        Orvane_Send(ioWalk, ioNote, Orvane_NoteNoKeyName);
        return;
    }
    const char* plus = strrchr(ioEntry.Value, '+');
    const int keyAfterPlus = plus != NULL && plus != ioEntry.Value ? Orvane_TranslateHotKey(const_cast<char*>(plus + 1)) : 0;
    if (keyAfterPlus != 0) {
        char modifiers[Orvane_TextSize];
        ioNote.Suggestion = Orvane_GetHotKeyDescription(keyAfterPlus);
        ioNote.Length = (int)(plus - ioEntry.Value);
        ioNote.Modifiers = Orvane_ModifiersMeant(ioEntry.Value, (size_t)ioNote.Length, modifiers, sizeof(modifiers));
        Orvane_Send(ioWalk, ioNote, Orvane_NoteKeyWithModifiers);
        return;
    }
    ioNote.Suggestion = Orvane_SuggestKeyName(ioEntry.Value);
    Orvane_Send(ioWalk, ioNote, Orvane_NoteUnknownKey);
}

void Orvane_WalkHotKeyModifiers(Orvane_Walk& ioWalk, const Orvane_IniEntry& inEntry, Orvane_SetupNote& ioNote) {
    // The translation splits its text; the entry stays whole for the notes.
    char text[Orvane_TextSize];
    memcpy(text, inEntry.Value, sizeof(text));
    const int flags = Orvane_TranslateHotKeyModifier(text);
    Orvane_Take(ioWalk, ioNote, 0.0f, flags);
    ioNote.Code = flags;
    ioNote.Text = inEntry.Value;
    Orvane_Send(ioWalk, ioNote, Orvane_NoteEntry);
    // The names as the translation's tokenizer splits them.
    for (const char* p = inEntry.Value;;) {
        p += strspn(p, Orvane_ModifierDelimiters);
        if (*p == '\0') break;
        const size_t length = strcspn(p, Orvane_ModifierDelimiters);
        if (Orvane_ModifierRow(p, length) < 0) {
            char name[Orvane_TextSize];
            char joined[Orvane_TextSize];
            memcpy(name, p, length);
            name[length] = '\0';
            ioNote.Text = name;
            ioNote.Suggestion = Orvane_SplitModifierNames(name, joined, sizeof(joined)) ? joined
                                                                                        : Orvane_SuggestModifierName(name);
            Orvane_Send(ioWalk, ioNote, Orvane_NoteUnknownModifier);
        }
        p += length;
    }
}

// The door and field of a field name, in door order; 0 when it names none.
int Orvane_FindField(const char* inName, Orvane_SetupNote& ioNote) {
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        for (int kind = 0; kind < Orvane_FieldKindCount; ++kind) {
            if (strcmp(inName, Orvane_DoorTable[door].Fields[kind]) == 0) {
                ioNote.Door = door;
                ioNote.Field = (Orvane_FieldKind)kind;
                return 1;
            }
        }
    }
    return 0;
}

// The field name nearest to one that is none of the 21, as for key names:
// at most half its length in edits away. Null when none is that near.
const char* Orvane_SuggestFieldName(const char* inName) {
    Orvane_NearestName look = Orvane_LookForNearestName(inName, (int)strlen(inName) / 2);
    for (const Orvane_DoorRow& door : Orvane_DoorTable) {
        for (const char* field : door.Fields) Orvane_OfferName(look, field);
    }
    return look.Nearest;
}

// An entry's field as it stands under [CONFIG]: what it sets, or that its
// name is none of the 21 (which ends the walk: Orvane_SetupBadField).
int Orvane_WalkField(Orvane_Walk& ioWalk, Orvane_IniEntry& ioEntry, Orvane_SetupNote& ioNote) {
    if (Orvane_FindField(ioEntry.Field, ioNote)) {
        switch (ioNote.Field) {
            case Orvane_FieldTransitTime: Orvane_WalkTransitTime(ioWalk, ioEntry, ioNote); break;
            case Orvane_FieldHotKey: Orvane_WalkHotKey(ioWalk, ioEntry, ioNote); break;
            case Orvane_FieldHotKeyModifiers: Orvane_WalkHotKeyModifiers(ioWalk, ioEntry, ioNote); break;
            case Orvane_FieldKindCount: break;
        }
        return 0;
    }
    ioNote.Text = ioEntry.Field;
    if (strchr(ioEntry.Field, '\t') != NULL) Orvane_Send(ioWalk, ioNote, Orvane_NoteTabInFieldName);
    ioNote.Suggestion = Orvane_SuggestFieldName(ioEntry.Field);
    Orvane_Send(ioWalk, ioNote, Orvane_NoteUnknownFieldName);
    Orvane_Send(ioWalk, ioNote, Orvane_NoteInvalidField);
    return Orvane_SetupBadField;
}

void Orvane_WalkEntries(Orvane_Walk& ioWalk, int inCount, int inExamineAll) {
    int& result = ioWalk.Settings.Result;
    // The section of the entry before, when it was no section or another
    // than CONFIG: what is wrong with a run of such entries is said once.
    const char* wrongSection = NULL;
    for (int i = 0; i < inCount && (result == Orvane_SetupRead || inExamineAll); ++i) {
        Orvane_IniEntry& entry = Orvane_IniSectionData[i];
        Orvane_SetupNote note = Orvane_MakeNote(Orvane_NoteEntry, Orvane_IniEntryLines[i]);
        note.Entry = &entry;
        note.Applied = result == Orvane_SetupRead;
        ioWalk.Setting = NULL;
        int ends = 0;
        if (entry.Section[0] == '\0' || strcmp(entry.Section, "CONFIG") != 0) {
            if (wrongSection == NULL || strcmp(wrongSection, entry.Section) != 0) {
                if (entry.Section[0] == '\0') {
                    note.Text = entry.Field;
                    Orvane_Send(ioWalk, note, Orvane_NoteOutsideSection);
                } else {
                    note.Text = entry.Section;
                    if (strchr(entry.Section, '\t') != NULL) Orvane_Send(ioWalk, note, Orvane_NoteTabInSectionName);
                    Orvane_Send(ioWalk, note, Orvane_NoteInvalidSection);
                }
            }
            wrongSection = entry.Section;
            ends = Orvane_SetupBadSection;
            // The checker also says what the entry gives once it stands
            // under [CONFIG]; the plug-in, which stopped, never reads it.
            if (inExamineAll) {
                Orvane_SetupNote supposed = Orvane_MakeNote(Orvane_NoteEntry, note.Line);
                supposed.Entry = &entry;
                supposed.Applied = 0;
                supposed.Supposed = 1;
                Orvane_WalkField(ioWalk, entry, supposed);
            }
        } else {
            wrongSection = NULL;
            ends = Orvane_WalkField(ioWalk, entry, note);
        }
        if (ends != 0 && result == Orvane_SetupRead) result = ends;
    }
    ioWalk.Setting = NULL;
}

}  // namespace

Orvane_Settings Orvane_ReadSetupBytes(Orvane_SetupBytes inBytes, Orvane_SetupNote_f inNote, void* inRefcon,
                                      int inExamineAll) {
    Orvane_Walk walk;
    memset(&walk, 0, sizeof(walk));
    walk.Sink.Note = inNote;
    walk.Sink.Refcon = inRefcon;
    for (Orvane_FieldSetting(&door)[Orvane_FieldKindCount] : walk.Settings.Fields) {
        for (Orvane_FieldSetting& field : door) field.Problem = Orvane_NoteEntry;
    }
    if (inBytes.Bytes == NULL) {
        walk.Settings.Result = Orvane_SetupUnreadable;
        return walk.Settings;
    }
    const int entryCount = Orvane_ReadEntryTable(inBytes.Bytes, inBytes.Size, walk.Sink);
    walk.Settings.Result = Orvane_SetupRead;
    Orvane_WalkEntries(walk, entryCount, inExamineAll);
    return walk.Settings;
}

Orvane_Settings Orvane_ReadSetupFile(const char* inPath, Orvane_SetupNote_f inNote, void* inRefcon, int inExamineAll) {
    return Orvane_ReadSetupBytes(Orvane_ReadSetupFileBytes(inPath), inNote, inRefcon, inExamineAll);
}
