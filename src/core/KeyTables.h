// The setup file's key and modifier names, and the host values they stand
// for: virtual-key codes and key-flag bits, handed to the host as they are.
#ifndef ORVANE_KEYTABLES_H
#define ORVANE_KEYTABLES_H

#include <cstring>

struct Orvane_KeyTableRow {
    char Name[80];
    int Code;
};
enum { Orvane_HotKeyCount = 111, Orvane_HotKeyModifierCount = 5 };
extern const Orvane_KeyTableRow Orvane_HotKeys[Orvane_HotKeyCount];
extern const Orvane_KeyTableRow Orvane_HotKeyModifiers[Orvane_HotKeyModifierCount];

// The host's key-flag bits, as the modifier table names them.
enum { Orvane_ShiftFlag = 1, Orvane_OptionAltFlag = 2, Orvane_ControlFlag = 4, Orvane_DownFlag = 8, Orvane_UpFlag = 16 };

// What separates modifier names in the setup file.
extern const char Orvane_ModifierDelimiters[];

int Orvane_TranslateHotKey(char* inKeyName);
int Orvane_TranslateHotKeyModifier(char* inModifierText);
char* Orvane_GetHotKeyDescription(int inCode);
void Orvane_GetHotKeyModifersDescription(int inFlags, char* outText);

// Names a writer may use for a key or modifier, and the table's name for
// it, which the suggestions give for them.
struct Orvane_NameAlias {
    const char* Alias;
    const char* Name;
};
extern const Orvane_NameAlias Orvane_KeyAliases[];
extern const int Orvane_KeyAliasCount;
extern const Orvane_NameAlias Orvane_ModifierAliases[];
extern const int Orvane_ModifierAliasCount;

// The row of the modifier table whose name is the first inLength characters
// of inName; -1 for none.
int Orvane_ModifierRow(const char* inName, size_t inLength);

// For a name that is in neither table, what the writer likely meant: the
// table's name for a usual alias (ESC, PAGEUP; CTRL, OPTION), else the
// nearest name of the table, within half the name's length; null for none.
const char* Orvane_SuggestKeyName(const char* inName);
const char* Orvane_SuggestModifierName(const char* inName);

// The modifier names the first inLength characters of inText stand for,
// each as the table names it (CTRL as CONTROL, SHIFTCONTROL as
// SHIFT+CONTROL), joined by '+', each once, in the order written: into
// outNames, which is returned; null when one of them stands for none.
const char* Orvane_ModifiersMeant(const char* inText, size_t inLength, char* outNames, size_t inSize);

// Modifier names run together, as spaces between them leave them
// ("SHIFT CONTROL" reads "SHIFTCONTROL"): writes them joined by '+' and
// returns 1 when the text is two or more of them and nothing else.
int Orvane_SplitModifierNames(const char* inText, char* outJoined, size_t inSize);

#endif  // ORVANE_KEYTABLES_H
