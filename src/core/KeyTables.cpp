#include "KeyTables.h"

#include <cstring>

#include "LineReader.h"
#include "NearestName.h"

// The host's virtual-key codes by name.
const Orvane_KeyTableRow Orvane_HotKeys[Orvane_HotKeyCount] = {
    {"BACK",       0x08},
    {"TAB",        0x09},
    {"CLEAR",      0x0C},
    {"RETURN",     0x0D},
    {"ESCAPE",     0x1B},
    {"SPACE",      0x20},
    {"PRIOR",      0x21},
    {"NEXT",       0x22},
    {"END",        0x23},
    {"HOME",       0x24},
    {"LEFT",       0x25},
    {"UP",         0x26},
    {"RIGHT",      0x27},
    {"DOWN",       0x28},
    {"SELECT",     0x29},
    {"PRINT",      0x2A},
    {"EXECUTE",    0x2B},
    {"SNAPSHOT",   0x2C},
    {"INSERT",     0x2D},
    {"DELETE",     0x2E},
    {"HELP",       0x2F},
    {"0",          0x30},
    {"1",          0x31},
    {"2",          0x32},
    {"3",          0x33},
    {"4",          0x34},
    {"5",          0x35},
    {"6",          0x36},
    {"7",          0x37},
    {"8",          0x38},
    {"9",          0x39},
    {"A",          0x41},
    {"B",          0x42},
    {"C",          0x43},
    {"D",          0x44},
    {"E",          0x45},
    {"F",          0x46},
    {"G",          0x47},
    {"H",          0x48},
    {"I",          0x49},
    {"J",          0x4A},
    {"K",          0x4B},
    {"L",          0x4C},
    {"M",          0x4D},
    {"N",          0x4E},
    {"O",          0x4F},
    {"P",          0x50},
    {"Q",          0x51},
    {"R",          0x52},
    {"S",          0x53},
    {"T",          0x54},
    {"U",          0x55},
    {"V",          0x56},
    {"W",          0x57},
    {"X",          0x58},
    {"Y",          0x59},
    {"Z",          0x5A},
    {"NUMPAD0",    0x60},
    {"NUMPAD1",    0x61},
    {"NUMPAD2",    0x62},
    {"NUMPAD3",    0x63},
    {"NUMPAD4",    0x64},
    {"NUMPAD5",    0x65},
    {"NUMPAD6",    0x66},
    {"NUMPAD7",    0x67},
    {"NUMPAD8",    0x68},
    {"NUMPAD9",    0x69},
    {"MULTIPLY",   0x6A},
    {"ADD",        0x6B},
    {"SEPARATOR",  0x6C},
    {"SUBTRACT",   0x6D},
    {"DECIMAL",    0x6E},
    {"DIVIDE",     0x6F},
    {"F1",         0x70},
    {"F2",         0x71},
    {"F3",         0x72},
    {"F4",         0x73},
    {"F5",         0x74},
    {"F6",         0x75},
    {"F7",         0x76},
    {"F8",         0x77},
    {"F9",         0x78},
    {"F10",        0x79},
    {"F11",        0x7A},
    {"F12",        0x7B},
    {"F13",        0x7C},
    {"F14",        0x7D},
    {"F15",        0x7E},
    {"F16",        0x7F},
    {"F17",        0x80},
    {"F18",        0x81},
    {"F19",        0x82},
    {"F20",        0x83},
    {"F21",        0x84},
    {"F22",        0x85},
    {"F23",        0x86},
    {"F24",        0x87},
    {"EQUAL",      0xB0},
    {"MINUS",      0xB1},
    {"RBRACE",     0xB2},
    {"LBRACE",     0xB3},
    {"QUOTE",      0xB4},
    {"SEMICOLON",  0xB5},
    {"BACKSLASH",  0xB6},
    {"COMMA",      0xB7},
    {"SLASH",      0xB8},
    {"PERIOD",     0xB9},
    {"BACKQUOTE",  0xBA},
    {"ENTER",      0xBB},
    {"NUMPAD_ENT", 0xBC},
    {"NUMPAD_EQ",  0xBD},
};

// The host's key-flag bits by name.
const Orvane_KeyTableRow Orvane_HotKeyModifiers[Orvane_HotKeyModifierCount] = {
    {"SHIFT",   Orvane_ShiftFlag},
    {"ALT",     Orvane_OptionAltFlag},
    {"CONTROL", Orvane_ControlFlag},
    {"DOWN",    Orvane_DownFlag},
    {"UP",      Orvane_UpFlag},
};

const char Orvane_ModifierDelimiters[] = " +\n";

const Orvane_NameAlias Orvane_KeyAliases[] = {
    {"ESC", "ESCAPE"},       {"PAGEUP", "PRIOR"},     {"PGUP", "PRIOR"},        {"PAGEDOWN", "NEXT"},
    {"PGDN", "NEXT"},        {"DEL", "DELETE"},       {"INS", "INSERT"},        {"BACKSPACE", "BACK"},
    {"PRINTSCREEN", "SNAPSHOT"}, {"NUMPADENTER", "NUMPAD_ENT"}, {"SPACEBAR", "SPACE"},
};
const int Orvane_KeyAliasCount = (int)(sizeof(Orvane_KeyAliases) / sizeof(Orvane_KeyAliases[0]));
const Orvane_NameAlias Orvane_ModifierAliases[] = {
    {"CTRL", "CONTROL"}, {"CMD", "CONTROL"}, {"COMMAND", "CONTROL"}, {"OPTION", "ALT"}, {"OPT", "ALT"},
};
const int Orvane_ModifierAliasCount = (int)(sizeof(Orvane_ModifierAliases) / sizeof(Orvane_ModifierAliases[0]));

int Orvane_TranslateHotKey(char* inKeyName) {
    for (int i = 0; i < Orvane_HotKeyCount; ++i) {
        if (strcmp(inKeyName, Orvane_HotKeys[i].Name) == 0) return Orvane_HotKeys[i].Code;
    }
    return 0;
}

// Modifier names are combined as flag bits: a name given twice counts once.
int Orvane_TranslateHotKeyModifier(char* inModifierText) {
    int flags = 0;
    for (char* token = strtok(inModifierText, Orvane_ModifierDelimiters); token != NULL;
         token = strtok(NULL, Orvane_ModifierDelimiters)) {
        for (int i = 0; i < Orvane_HotKeyModifierCount; ++i) {
            if (strcmp(token, Orvane_HotKeyModifiers[i].Name) == 0) {
                flags |= Orvane_HotKeyModifiers[i].Code;
                break;
            }
        }
    }
    return flags;
}

char* Orvane_GetHotKeyDescription(int inCode) {
    for (int i = 0; i < Orvane_HotKeyCount; ++i) {
        if (Orvane_HotKeys[i].Code == inCode) return const_cast<char*>(Orvane_HotKeys[i].Name);
    }
    return NULL;
}

void Orvane_GetHotKeyModifersDescription(int inFlags, char* outText) {
    char text[32] = "";
    for (int i = 0; i < Orvane_HotKeyModifierCount; ++i) {
        if ((inFlags & Orvane_HotKeyModifiers[i].Code) != 0) {
            strcat(text, Orvane_HotKeyModifiers[i].Name);
            strcat(text, "+");
        }
    }
    size_t length = strlen(text);
    if (length > 0 && text[length - 1] == '+') text[length - 1] = '\0';
    strcpy(outText, text);
}

int Orvane_ModifierRow(const char* inName, size_t inLength) {
    for (int i = 0; i < Orvane_HotKeyModifierCount; ++i) {
        const char* name = Orvane_HotKeyModifiers[i].Name;
        if (strlen(name) == inLength && memcmp(name, inName, inLength) == 0) return i;
    }
    return -1;
}

static const char* Orvane_TableName(const char* inName, const Orvane_KeyTableRow* inTable, int inRows) {
    for (int i = 0; i < inRows; ++i) {
        if (strcmp(inName, inTable[i].Name) == 0) return inTable[i].Name;
    }
    return NULL;
}

static const char* Orvane_Suggest(const char* inName, const Orvane_KeyTableRow* inTable, int inRows,
                                  const Orvane_NameAlias* inAliases, int inAliasCount) {
    for (int i = 0; i < inAliasCount; ++i) {
        if (strcmp(inName, inAliases[i].Alias) == 0) return Orvane_TableName(inAliases[i].Name, inTable, inRows);
    }
    Orvane_NearestName look = Orvane_LookForNearestName(inName, (int)strlen(inName) / 2);
    for (int i = 0; i < inRows; ++i) Orvane_OfferName(look, inTable[i].Name);
    return look.Nearest;
}

const char* Orvane_SuggestKeyName(const char* inName) {
    return Orvane_Suggest(inName, Orvane_HotKeys, Orvane_HotKeyCount, Orvane_KeyAliases, Orvane_KeyAliasCount);
}

const char* Orvane_SuggestModifierName(const char* inName) {
    return Orvane_Suggest(inName, Orvane_HotKeyModifiers, Orvane_HotKeyModifierCount, Orvane_ModifierAliases,
                          Orvane_ModifierAliasCount);
}

int Orvane_SplitModifierNames(const char* inText, char* outJoined, size_t inSize) {
    size_t written = 0;
    int names = 0;
    outJoined[0] = '\0';
    for (const char* p = inText; *p != '\0';) {
        int row = -1;
        for (int i = 0; i < Orvane_HotKeyModifierCount && row < 0; ++i) {
            const size_t length = strlen(Orvane_HotKeyModifiers[i].Name);
            if (strncmp(p, Orvane_HotKeyModifiers[i].Name, length) == 0) row = i;
        }
        if (row < 0) return 0;
        const char* name = Orvane_HotKeyModifiers[row].Name;
        const size_t length = strlen(name);
        if (written + length + 2 > inSize) return 0;
        if (names > 0) outJoined[written++] = '+';
        memcpy(outJoined + written, name, length + 1);
        written += length;
        p += length;
        ++names;
    }
    return names >= 2;
}

const char* Orvane_ModifiersMeant(const char* inText, size_t inLength, char* outNames, size_t inSize) {
    size_t written = 0;
    outNames[0] = '\0';
    for (size_t at = 0; at < inLength;) {
        at += strspn(inText + at, Orvane_ModifierDelimiters);
        if (at >= inLength) break;
        size_t length = strcspn(inText + at, Orvane_ModifierDelimiters);
        if (at + length > inLength) length = inLength - at;
        char name[Orvane_TextSize];
        char joined[Orvane_TextSize];
        if (length >= sizeof(name)) return NULL;
        memcpy(name, inText + at, length);
        name[length] = '\0';
        at += length;
        const char* meant = Orvane_ModifierRow(name, length) >= 0          ? name
                            : Orvane_SplitModifierNames(name, joined, sizeof(joined)) ? joined
                                                                          : Orvane_SuggestModifierName(name);
        if (meant == NULL) return NULL;
        // Each of the names meant once.
        for (const char* p = meant; *p != '\0';) {
            const size_t one = strcspn(p, "+");
            int seen = 0;
            for (const char* q = outNames; *q != '\0' && !seen;) {
                const size_t other = strcspn(q, "+");
                seen = other == one && memcmp(p, q, one) == 0;
                q += other + (q[other] == '+' ? 1 : 0);
            }
            if (!seen) {
                if (written + one + 2 > inSize) return NULL;
                if (written > 0) outNames[written++] = '+';
                memcpy(outNames + written, p, one);
                written += one;
                outNames[written] = '\0';
            }
            p += one + (p[one] == '+' ? 1 : 0);
        }
    }
    return written > 0 ? outNames : NULL;
}
