// The key-name and modifier tables and the translations over them.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "KeyTables.h"
#include "SetupFile.h"
#include "LineReader.h"

namespace {

int TranslateKey(const std::string& name) {
    char text[Orvane_TextSize];
    snprintf(text, sizeof(text), "%s", name.c_str());
    int code = Orvane_TranslateHotKey(text);
    EXPECT_EQ(std::string(text), name) << "the key name was changed";
    return code;
}

int TranslateModifiers(const std::string& names) {
    char text[Orvane_TextSize];
    snprintf(text, sizeof(text), "%s", names.c_str());
    return Orvane_TranslateHotKeyModifier(text);
}

// The output buffer is exactly as large as the longest text needs, so a
// write past it shows under the address sanitizer.
std::string DescribeModifiers(int flags) {
    char text[26];
    memset(text, 'X', sizeof(text));
    Orvane_GetHotKeyModifersDescription(flags, text);
    EXPECT_NE(memchr(text, '\0', sizeof(text)), nullptr) << "no terminator in 26 bytes";
    return std::string(text, strnlen(text, sizeof(text)));
}

struct Row {
    std::string name;
    int code;
};

// The host's virtual-key codes, in runs of consecutive codes.
std::vector<Row> ExpectedKeyTable() {
    struct Run {
        std::vector<std::string> names;
        int first;
    };
    std::vector<Run> runs = {
        {{"BACK", "TAB"}, 0x08},
        {{"CLEAR", "RETURN"}, 0x0C},
        {{"ESCAPE"}, 0x1B},
        {{"SPACE", "PRIOR", "NEXT", "END", "HOME", "LEFT", "UP", "RIGHT", "DOWN", "SELECT", "PRINT", "EXECUTE",
          "SNAPSHOT", "INSERT", "DELETE", "HELP"},
         0x20},
        {{}, 0x30},
        {{}, 0x41},
        {{}, 0x60},
        {{"MULTIPLY", "ADD", "SEPARATOR", "SUBTRACT", "DECIMAL", "DIVIDE"}, 0x6A},
        {{}, 0x70},
        {{"EQUAL", "MINUS", "RBRACE", "LBRACE", "QUOTE", "SEMICOLON", "BACKSLASH", "COMMA", "SLASH", "PERIOD",
          "BACKQUOTE", "ENTER", "NUMPAD_ENT", "NUMPAD_EQ"},
         0xB0},
    };
    for (char c = '0'; c <= '9'; ++c) runs[4].names.push_back(std::string(1, c));
    for (char c = 'A'; c <= 'Z'; ++c) runs[5].names.push_back(std::string(1, c));
    for (int i = 0; i <= 9; ++i) runs[6].names.push_back("NUMPAD" + std::to_string(i));
    for (int i = 1; i <= 24; ++i) runs[8].names.push_back("F" + std::to_string(i));

    std::vector<Row> rows;
    for (const Run& run : runs) {
        for (size_t i = 0; i < run.names.size(); ++i) rows.push_back({run.names[i], run.first + (int)i});
    }
    return rows;
}

TEST(KeyTable, HoldsTheHostKeyCodes) {
    std::vector<Row> expected = ExpectedKeyTable();
    ASSERT_EQ((int)expected.size(), (int)Orvane_HotKeyCount);
    for (int i = 0; i < Orvane_HotKeyCount; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(std::string(Orvane_HotKeys[i].Name), expected[i].name);
        EXPECT_EQ(Orvane_HotKeys[i].Code, expected[i].code);
    }
}

TEST(KeyTable, EveryRowTranslatesBothWays) {
    for (int i = 0; i < Orvane_HotKeyCount; ++i) {
        const Orvane_KeyTableRow& row = Orvane_HotKeys[i];
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(TranslateKey(row.Name), row.Code);
        // The description is the table's own text, not a copy.
        EXPECT_EQ(Orvane_GetHotKeyDescription(row.Code), row.Name);
        EXPECT_LE(strlen(row.Name), 10u);
        EXPECT_GT(row.Code, 0);
        EXPECT_LE(row.Code, 0xFF);
        if (i > 0) {
            EXPECT_GT(row.Code, Orvane_HotKeys[i - 1].Code);
        }
    }
}

TEST(KeyTable, TranslatesKeyNames) {
    struct {
        const char* name;
        int code;
    } cases[] = {
        {"A", 0x41},       {"BACK", 0x08}, {"NUMPAD_EQ", 0xBD}, {"UP", 0x26}, {"DOWN", 0x28},
        {"F5", 0x74},      {"R", 0x52},    {"a", 0},            {"F25", 0},   {"CTRL", 0},
        {" F1", 0},        {"F1 ", 0},     {"", 0},             {"F", 0x46},  {"NUMPAD", 0},
        {"SHIFT", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.name + "'");
        EXPECT_EQ(TranslateKey(c.name), c.code);
    }
}

TEST(KeyTable, DescribesKeyCodes) {
    EXPECT_STREQ(Orvane_GetHotKeyDescription(0x2A), "PRINT");
    EXPECT_STREQ(Orvane_GetHotKeyDescription(0xBD), "NUMPAD_EQ");
    for (int code : {0, 0x3A, 0x40, 0xBE, 0xFF, -1, 0x141}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Orvane_GetHotKeyDescription(code), nullptr);
    }
}

// ---------------------------------------------------------------------------

TEST(ModifierTable, HoldsTheHostKeyFlags) {
    const Row expected[] = {{"SHIFT", 1}, {"ALT", 2}, {"CONTROL", 4}, {"DOWN", 8}, {"UP", 16}};
    ASSERT_EQ((int)Orvane_HotKeyModifierCount, 5);
    for (int i = 0; i < Orvane_HotKeyModifierCount; ++i) {
        EXPECT_EQ(std::string(Orvane_HotKeyModifiers[i].Name), expected[i].name);
        EXPECT_EQ(Orvane_HotKeyModifiers[i].Code, expected[i].code);
    }
}

TEST(ModifierTable, TranslatesModifierTexts) {
    struct {
        const char* text;
        int flags;
    } cases[] = {
        {"", 0},
        {"+ +", 0},
        {"\n", 0},
        {"SHIFT", 1},
        {"UP", 16},
        {"DOWN", 8},
        {"SHIFT+ALT", 3},
        {"ALT SHIFT", 3},
        {"  +SHIFT++ALT+ ", 3},
        {"SHIFT\nCONTROL", 5},
        {"SHIFT+FOO", 1},
        {"SHIFT,ALT", 0},
        {"SHIFT\tALT", 0},
        {"shift", 0},
        {"CTRL", 0},
        {"SHIFT+ALT+CONTROL+DOWN+UP", 31},
        {"UP DOWN CONTROL ALT SHIFT", 31},
        // Names combine as flag bits: a repeat adds nothing.
        {"SHIFT+SHIFT", 1},
        {"CONTROL CONTROL", 4},
        {"UP+UP+UP", 16},
        {"SHIFT+ALT+SHIFT+ALT", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        EXPECT_EQ(TranslateModifiers(c.text), c.flags);
    }
}

TEST(ModifierTable, TranslationSplitsTheTextInPlace) {
    char text[] = "SHIFT+ALT";
    EXPECT_EQ(Orvane_TranslateHotKeyModifier(text), 3);
    EXPECT_STREQ(text, "SHIFT");
}

TEST(ModifierTable, DescribesFlags) {
    struct {
        int flags;
        const char* text;
    } cases[] = {
        {0, ""},
        {32, ""},
        {1, "SHIFT"},
        {16, "UP"},
        {3, "SHIFT+ALT"},
        {33, "SHIFT"},
        {20, "CONTROL+UP"},
        {31, "SHIFT+ALT+CONTROL+DOWN+UP"},
        {-1, "SHIFT+ALT+CONTROL+DOWN+UP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(DescribeModifiers(c.flags), c.text);
    }
}

TEST(ModifierTable, DescriptionAndTranslationUndoEachOther) {
    for (int flags = 0; flags < 32; ++flags) {
        SCOPED_TRACE(flags);
        std::string text = DescribeModifiers(flags);
        EXPECT_EQ(TranslateModifiers(text), flags) << "'" << text << "'";
        // Bits outside the table change nothing.
        EXPECT_EQ(DescribeModifiers(flags | 32 | 0x4000), text);
    }
    struct {
        const char* text;
        const char* described;
    } repeats[] = {
        {"SHIFT+SHIFT", "SHIFT"},
        {"CONTROL CONTROL", "CONTROL"},
        {"UP+SHIFT+UP+ALT", "SHIFT+ALT+UP"},
        {"DOWN DOWN\nDOWN+CONTROL", "CONTROL+DOWN"},
    };
    for (const auto& c : repeats) {
        SCOPED_TRACE(c.text);
        int flags = TranslateModifiers(c.text);
        EXPECT_EQ(DescribeModifiers(flags), c.described);
        EXPECT_EQ(TranslateModifiers(DescribeModifiers(flags)), flags);
    }
}

// ---------------------------------------------------------------------------
// What a writer may have meant.

// Every alias of the two tables, with the name it stands for: a row more
// in either table fails here until it is listed too.
TEST(Suggestions, EveryAliasGivesTheTablesName) {
    const struct {
        const char* alias;
        const char* name;
        bool modifier;
    } kAliases[] = {
        {"ESC", "ESCAPE", false},        {"PAGEUP", "PRIOR", false},       {"PGUP", "PRIOR", false},
        {"PAGEDOWN", "NEXT", false},     {"PGDN", "NEXT", false},          {"DEL", "DELETE", false},
        {"INS", "INSERT", false},        {"BACKSPACE", "BACK", false},     {"PRINTSCREEN", "SNAPSHOT", false},
        {"NUMPADENTER", "NUMPAD_ENT", false}, {"SPACEBAR", "SPACE", false},
        {"CTRL", "CONTROL", true},       {"CMD", "CONTROL", true},         {"COMMAND", "CONTROL", true},
        {"OPTION", "ALT", true},         {"OPT", "ALT", true},
    };
    int keys = 0, modifiers = 0;
    for (const auto& a : kAliases) {
        SCOPED_TRACE(a.alias);
        (a.modifier ? modifiers : keys) += 1;
        const char* suggested = a.modifier ? Orvane_SuggestModifierName(a.alias) : Orvane_SuggestKeyName(a.alias);
        ASSERT_NE(suggested, nullptr);
        EXPECT_STREQ(suggested, a.name);
        // An alias is no name of either table, and stands for one of its own.
        EXPECT_EQ(TranslateKey(a.alias), 0);
        EXPECT_EQ(TranslateModifiers(a.alias), 0);
        EXPECT_NE(a.modifier ? TranslateModifiers(a.name) : TranslateKey(a.name), 0);
    }
    EXPECT_EQ(keys, Orvane_KeyAliasCount);
    EXPECT_EQ(modifiers, Orvane_ModifierAliasCount);
    for (int i = 0; i < Orvane_KeyAliasCount; ++i) {
        EXPECT_STREQ(Orvane_SuggestKeyName(Orvane_KeyAliases[i].Alias), Orvane_KeyAliases[i].Name);
    }
    for (int i = 0; i < Orvane_ModifierAliasCount; ++i) {
        EXPECT_STREQ(Orvane_SuggestModifierName(Orvane_ModifierAliases[i].Alias), Orvane_ModifierAliases[i].Name);
    }
}

// A misspelt key or modifier name is told the nearest name at most half its
// own length (rounded down) in edits away, and none one edit farther: both
// edges, for an even and an odd length. '#' is in no name.
TEST(Suggestions, KeyAndModifierNamesAreSuggestedUpToHalfTheNamesLength) {
    const struct {
        const char* written;
        bool modifier;
        const char* suggested;  // nullptr: none
    } kCases[] = {
        {"SN####OT", false, "SNAPSHOT"},  // 8 letters, 4 edits from SNAPSHOT
        {"S#####OT", false, nullptr},     // 5 edits
        {"MU####LY", false, "MULTIPLY"},
        {"SH##T", true, "SHIFT"},         // 5 letters: 2 edits, and none at 3
        {"S###T", true, nullptr},
        {"C###ROL", true, "CONTROL"},     // 7 letters: 3 edits, and none at 4
        {"C####OL", true, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.written);
        const char* suggested = c.modifier ? Orvane_SuggestModifierName(c.written) : Orvane_SuggestKeyName(c.written);
        if (c.suggested == nullptr) {
            EXPECT_EQ(suggested, nullptr) << suggested;
        } else {
            ASSERT_NE(suggested, nullptr);
            EXPECT_STREQ(suggested, c.suggested);
        }
    }
}

// The same for a field name, as the reading of a setup file suggests one.
TEST(Suggestions, FieldNamesAreSuggestedUpToHalfTheNamesLength) {
    const struct {
        const char* written;
        const char* suggested;  // nullptr: none
    } kCases[] = {
        {"DOOR1#####Y", "DOOR1HOTKEY"},  // 11 letters, 5 edits from DOOR1HOTKEY
        {"DOOR######Y", nullptr},        // 6 edits from each door's HOTKEY
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.written);
        const std::string file = std::string("[CONFIG]\n") + c.written + " = F1\n";
        std::vector<std::string> suggestions;
        int notes = 0;
        struct Seen {
            std::vector<std::string>* suggestions;
            int* notes;
        } seen = {&suggestions, &notes};
        Orvane_ReadSetupBytes(
            Orvane_SetupBytes{file.data(), file.size()},
            [](const Orvane_SetupNote* note, void* refcon) {
                Seen& s = *static_cast<Seen*>(refcon);
                if (note->Kind != Orvane_NoteUnknownFieldName) return;
                ++*s.notes;
                s.suggestions->push_back(note->Suggestion ? note->Suggestion : "");
            },
            &seen, 0);
        ASSERT_EQ(notes, 1);
        EXPECT_EQ(suggestions[0], c.suggested ? c.suggested : "");
    }
}

}  // namespace
