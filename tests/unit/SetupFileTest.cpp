// The setup-file parser: what a file sets, what it logs and what it returns.

#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "PluginFixture.h"

namespace {

using namespace std::string_literals;

const std::string kStart = "Orvane - parsing setup file\n";
const std::string kSuccess = "Orvane - parsing successful\n";
const std::string kNotFound = "Orvane - No Orvane.ini file found, will use defaults\n";
const std::string kFieldError = "Parse Error in Config data\n";
const std::string kSectionError = "Parse Error in Section Name\n";
const std::string kTooMany = "Orvane - more than 1024 entries in Orvane.ini, the rest are ignored\n";

// Every transit time holds this before a parse; a door the file does not
// name must still hold it afterwards.
constexpr float kEarlier = 7.25f;

struct Time {
    int door;
    float seconds;
};
struct Slot {
    int door;
    int key;
    int modifiers;
    int active;
};

struct ParseCase {
    std::string name;
    bool present;  // false: there is no setup file
    std::string content;
    int parse;         // what Orvane_ParseSetupFile returns
    std::string log;   // everything the parse logs
    std::vector<Time> times;  // the other doors keep kEarlier
    std::vector<Slot> slots;  // the other slots end up inactive and zero
};

// By name: gtest's default prints the bytes, padding included.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

std::string Join(const std::vector<std::string>& lines, const std::string& end) {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}

const std::vector<std::string> kExample = {
    "; door settings",
    "[CONFIG]",
    "MISSILEDOORTRANSITTIME = 0.02",
    "MISSILEDOORHOTKEY = F5",
    "MISSILEDOORHOTKEYMODIFIERS = SHIFT+CONTROL",
    "RampDoorTransitTime = 0.05",
    "ramp door hotkey = r",
};
const std::vector<Time> kExampleTimes = {{kMissile, 0.02f}, {kRamp, 0.05f}};
const std::vector<Slot> kExampleSlots = {{kMissile, 0x74, 5, 1}, {kRamp, 0x52, 0, 1}};

ParseCase Success(const std::string& name, const std::string& content, std::vector<Time> times = {},
                  std::vector<Slot> slots = {}) {
    return {name, true, content, -1, kStart + kSuccess, std::move(times), std::move(slots)};
}

ParseCase BadField(const std::string& name, const std::string& content, const std::string& field,
                   std::vector<Time> times = {}, std::vector<Slot> slots = {}) {
    return {name, true, content, 2, kStart + field + " is an invalid field\n" + kFieldError, std::move(times),
            std::move(slots)};
}

ParseCase BadSection(const std::string& name, const std::string& content, const std::string& section,
                     std::vector<Time> times = {}, std::vector<Slot> slots = {}) {
    return {name, true, content, 1, kStart + section + " is an invalid section name\n" + kSectionError,
            std::move(times), std::move(slots)};
}

std::string ManyEntries(int count, const std::string& after = "") {
    std::string text = "[CONFIG]\n";
    for (int i = 1; i <= count; ++i) text += "DOOR1TRANSITTIME = " + std::to_string(i) + "\n";
    return text + after;
}

std::string PadTo(std::string text, size_t length) {
    text.resize(length, ' ');
    return text;
}

// Three fields for each door, each door with its own values.
ParseCase EveryField() {
    const char* doors[] = {"MISSILEDOOR", "ROCKETDOOR", "BOMBDOOR", "RAMPDOOR", "DOOR1", "DOOR2", "DOOR3"};
    const char* modifierNames[] = {"SHIFT", "ALT", "CONTROL", "DOWN", "UP", "SHIFT+ALT", "ALT+CONTROL"};
    const int modifierFlags[] = {1, 2, 4, 8, 16, 3, 6};
    std::string text = "[CONFIG]\n";
    std::vector<Time> times;
    std::vector<Slot> slots;
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        text += std::string(doors[door]) + "TRANSITTIME = " + std::to_string(door + 1) + ".5\n";
        text += std::string(doors[door]) + "HOTKEY = F" + std::to_string(door + 1) + "\n";
        text += std::string(doors[door]) + "HOTKEYMODIFIERS = " + modifierNames[door] + "\n";
        times.push_back({door, (float)door + 1.5f});
        slots.push_back({door, 0x70 + door, modifierFlags[door], 1});
    }
    return Success("EveryFieldOfEveryDoor", text, times, slots);
}

std::vector<ParseCase> Cases() {
    std::vector<std::string> withDoor4 = kExample;
    withDoor4.insert(withDoor4.begin() + 5, "DOOR4HOTKEY = F1");

    std::vector<ParseCase> cases = {
        Success("ExampleFile", Join(kExample, "\n"), kExampleTimes, kExampleSlots),
        BadField("ExampleFileWithInvalidFourthEntry", Join(withDoor4, "\n"), "DOOR4HOTKEY",
                 {{kMissile, 0.02f}}, {{kMissile, 0x74, 5, 1}}),
        EveryField(),
        {"NoFile", false, "", 0, kStart + kNotFound, {}, {}},
        Success("EmptyFile", ""),
        Success("CommentsAndBlankLinesOnly",
                "; door settings\n\n   \n\t\n;[CONFIG]\n; DOOR1TRANSITTIME = 1\njust some words\n"),

        // Section lines.
        Success("LowerCaseSection", "[config]\ndoor1transittime = 1.5\n", {{kDoor1, 1.5f}}),
        Success("SpacesInsideBrackets", "[ CONFIG ]\nDOOR1TRANSITTIME = 1.5\n", {{kDoor1, 1.5f}}),
        Success("TextAfterBracketIgnored", "[CONFIG] main\nDOOR1TRANSITTIME = 1.5\n", {{kDoor1, 1.5f}}),
        BadSection("BlanksBeforeBracket", "  [CONFIG]\nDOOR1TRANSITTIME = 1.5\n", "[CONFIG"),
        BadSection("FirstCharacterAlwaysDropped", "CONFIG]\nDOOR1TRANSITTIME = 1.5\n", "ONFIG"),
        BadSection("NameEndsAtLastBracket", "[CONFIG]]\nDOOR1TRANSITTIME = 1.5\n", "CONFIG]"),
        Success("NoClosingBracketKeepsSectionBefore",
                "[CONFIG]\nDOOR1TRANSITTIME = 1\n[OTHER\nDOOR2TRANSITTIME = 2\n", {{kDoor1, 1}, {kDoor2, 2}}),
        BadSection("NoClosingBracketKeepsBadSectionBefore", "[OTHER]\n[CONFIG\nDOOR2TRANSITTIME = 2\n", "OTHER"),
        Success("SectionWithoutEntriesNotReported", "[BOGUS]\n[CONFIG]\nDOOR1TRANSITTIME = 1\n[ALSO BOGUS]\n",
                {{kDoor1, 1}}),
        Success("EntryBeforeFirstSectionEndsWalk", "DOOR1TRANSITTIME = 1\n[CONFIG]\nDOOR2TRANSITTIME = 2\n"),
        Success("EntryAfterEmptySectionEndsWalk",
                "[CONFIG]\nDOOR1TRANSITTIME = 1\n[]\nDOOR2TRANSITTIME = 2\nBOGUS = 3\n[CONFIG]\n"
                "DOOR3TRANSITTIME = 3\n",
                {{kDoor1, 1}}),
        Success("EntryAfterBlankSectionEndsWalk", "[CONFIG]\nDOOR1TRANSITTIME = 1\n[   ]\nDOOR2TRANSITTIME = 2\n",
                {{kDoor1, 1}}),
        BadSection("LineWithBracketAndEqualsIsSection",
                   "[CONFIG]\nDOOR1TRANSITTIME = 1]\nDOOR2TRANSITTIME = 2\n", "OOR1TRANSITTIME=1"),
        BadSection("InvalidSectionBetweenValidOnes",
                   "[CONFIG]\nDOOR1TRANSITTIME = 1\n[DOORS]\nDOOR2TRANSITTIME = 2\n[CONFIG]\nDOOR3TRANSITTIME = 3\n",
                   "DOORS", {{kDoor1, 1}}),

        // Entry lines.
        Success("HotKeyWithoutSpaces", "[CONFIG]\nMISSILEDOORHOTKEY=F5\n", {}, {{kMissile, 0x74, 0, 1}}),
        Success("HotKeyWithSpaces", "[CONFIG]\nMISSILEDOORHOTKEY = F5\n", {}, {{kMissile, 0x74, 0, 1}}),
        Success("HotKeyLowerCaseSpreadOut", "[CONFIG]\nmissile door hotkey = f 5\n", {}, {{kMissile, 0x74, 0, 1}}),
        Success("SemicolonAnywhereMakesComment",
                "[CONFIG]\nDOOR1HOTKEY = F1 ; main door\nDOOR2TRANSITTIME = 2;\n;DOOR3TRANSITTIME = 3\n"
                "BOGUS ;= 4\n[OTHER] ; not a section\nRAMPDOORTRANSITTIME = 0.5\n",
                {{kRamp, 0.5f}}),
        BadField("TwoEqualSigns", "[CONFIG]\nDOOR1TRANSITTIME = 1\nA = B = C\nDOOR2TRANSITTIME = 2\n", "A=B",
                 {{kDoor1, 1}}),
        BadField("TabBeforeEquals", "[CONFIG]\nDOOR1TRANSITTIME\t= 1\n", "DOOR1TRANSITTIME\t"),
        Success("TabInValueIsKept", "[CONFIG]\nDOOR1HOTKEY = F1\t\n", {}, {{kDoor1, 0, 0, 1}}),
        BadField("EmptyFieldName", "[CONFIG]\n= 5\n", ""),
        BadField("InvalidFieldBetweenValidOnes",
                 "[CONFIG]\nDOOR1TRANSITTIME = 1\nDOOR1HOTKEY = F1\nDOORXTRANSITTIME = 2\nDOOR2TRANSITTIME = 3\n"
                 "DOOR2HOTKEY = F2\n",
                 "DOORXTRANSITTIME", {{kDoor1, 1}}, {{kDoor1, 0x70, 0, 1}}),
        Success("FieldGivenTwiceTakesLater",
                "[CONFIG]\nDOOR1TRANSITTIME = 1\nDOOR1HOTKEY = A\nDOOR1TRANSITTIME = 2\nDOOR1HOTKEY = B\n",
                {{kDoor1, 2}}, {{kDoor1, 0x42, 0, 1}}),
        Success("HotKeyNotAKeyNameStillActive", "[CONFIG]\nDOOR2HOTKEY = F25\nDOOR3HOTKEY =\n", {},
                {{kDoor2, 0, 0, 1}, {kDoor3, 0, 0, 1}}),
        Success("ModifiersWithoutHotKeyStayInactive", "[CONFIG]\nDOOR3HOTKEYMODIFIERS = ALT+CONTROL\n", {},
                {{kDoor3, 0, 6, 0}}),
        // The spaces go before the names are split, so a blank joins them.
        Success("ModifiersSeparatedByBlankRunTogether",
                "[CONFIG]\nBOMBDOORHOTKEY = F7\nBOMBDOORHOTKEYMODIFIERS = SHIFT CONTROL\n", {},
                {{kBomb, 0x76, 0, 1}}),
        Success("TransitTimesAsAtofReadsThem",
                "[CONFIG]\nDOOR1TRANSITTIME = abc\nDOOR2TRANSITTIME = -0.5\nDOOR3TRANSITTIME = 1.5 s\n"
                "RAMPDOORTRANSITTIME = 0\n",
                {{kDoor1, 0}, {kDoor2, -0.5f}, {kDoor3, 1.5f}, {kRamp, 0}}),

        // Line ends and odd bytes.
        Success("LineEndsCr", Join(kExample, "\r"), kExampleTimes, kExampleSlots),
        Success("LineEndsLf", Join(kExample, "\n"), kExampleTimes, kExampleSlots),
        Success("LineEndsCrLf", Join(kExample, "\r\n"), kExampleTimes, kExampleSlots),
        Success("LineEndsLfCr", Join(kExample, "\n\r"), kExampleTimes, kExampleSlots),
        Success("LineEndsMixed",
                kExample[0] + "\r\n" + kExample[1] + "\n" + kExample[2] + "\r" + kExample[3] + "\n\r" + kExample[4] +
                    "\r\n\r\n" + kExample[5] + "\n\n\r" + kExample[6],
                kExampleTimes, kExampleSlots),
        Success("NoFinalLineEnd", Join(kExample, "\n").substr(0, Join(kExample, "\n").size() - 1), kExampleTimes,
                kExampleSlots),
        Success("LongLineIsTwoLines",
                "[CONFIG]\n" + PadTo("DOOR1TRANSITTIME = 1.5", 255) + PadTo("DOOR2TRANSITTIME = 2.5", 45) + "\n",
                {{kDoor1, 1.5f}, {kDoor2, 2.5f}}),
        // A line ends, for the parser, at its first NUL.
        Success("NulInsideLine",
                "[CONFIG]\nDOOR1TRANSITTIME = 1\0;]=\nDOOR2TRANSITTIME = 2\n\0DOOR3TRANSITTIME = 3\n"s,
                {{kDoor1, 1}, {kDoor2, 2}}),
        BadField("BytesAbove127",
                 "[CONFIG]\nDOOR1TRANSITTIME = 1.5\xE9\xFF\nDOOR2HOTKEY = \xFF\n\xE9t\xE9 = 1\n",
                 "\xE9T\xE9", {{kDoor1, 1.5f}}, {{kDoor2, 0, 0, 1}}),

        // The entry table holds 1024 entries.
        Success("ExactlyAFullTable", ManyEntries(1024), {{kDoor1, 1024}}),
        {"OneEntryTooMany", true, ManyEntries(1024, "DOOR4HOTKEY = F1\n"), -1, kStart + kTooMany + kSuccess,
         {{kDoor1, 1024}}, {}},
        {"FarTooManyEntries", true, ManyEntries(3000), -1, kStart + kTooMany + kSuccess, {{kDoor1, 1024}}, {}},
    };
    return cases;
}

void PresetEarlierState() {
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        *Orvane_Doors[door].TransitTime = kEarlier;
        Orvane_Hotkeys[door].SetHotKey(0x99);
        Orvane_Hotkeys[door].SetHotKeyModifier(0x1F);
        Orvane_Hotkeys[door].SetHotKeyActive(1);
    }
}

void ExpectDoors(const std::vector<Time>& times, const std::vector<Slot>& slots) {
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        SCOPED_TRACE("door " + std::to_string(door));
        float seconds = kEarlier;
        for (const Time& t : times) {
            if (t.door == door) seconds = t.seconds;
        }
        Slot slot = {door, 0, 0, 0};
        for (const Slot& s : slots) {
            if (s.door == door) slot = s;
        }
        EXPECT_FLOAT_EQ(*Orvane_Doors[door].TransitTime, seconds);
        EXPECT_EQ(Orvane_Hotkeys[door].GetHotKey(), slot.key);
        EXPECT_EQ(Orvane_Hotkeys[door].GetHotKeyModifier(), slot.modifiers);
        EXPECT_EQ(Orvane_Hotkeys[door].GetHotKeyActive(), slot.active);
    }
}

class SetupFileParse : public PluginTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(SetupFileParse, SetsLogsAndReturns) {
    const ParseCase& c = GetParam();
    if (c.present) writeSetupFile(c.content);
    Orvane_FormSetupFilePath();
    ASSERT_EQ(std::string(Orvane_PluginINIFile), setupFilePath());
    PresetEarlierState();
    const size_t logBefore = log().size();

    EXPECT_EQ(Orvane_GetSetupFileValues(), c.parse < 0 ? 1 : 0);
    EXPECT_EQ(log().substr(logBefore), c.log);
    ExpectDoors(c.times, c.slots);

    EXPECT_EQ(Orvane_ParseSetupFile(Orvane_PluginINIFile), c.parse);
}

INSTANTIATE_TEST_SUITE_P(Files, SetupFileParse, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------

class SetupFileReparse : public PluginTest {
protected:
    int parse(const std::string& content) {
        writeSetupFile(content);
        return Orvane_GetSetupFileValues();
    }
    void SetUp() override {
        PluginTest::SetUp();
        Orvane_FormSetupFilePath();
    }
};

TEST_F(SetupFileReparse, SlotsClearedAndUnnamedTimesKept) {
    ASSERT_EQ(parse(Join(kExample, "\n")), 1);
    ExpectDoors({{kMissile, 0.02f}, {kRamp, 0.05f}, {kRocket, 0}, {kBomb, 0}, {kDoor1, 0}, {kDoor2, 0},
                 {kDoor3, 0}},
                kExampleSlots);

    ASSERT_EQ(parse("[CONFIG]\nDOOR1TRANSITTIME = 5\n"), 1);
    ExpectDoors({{kMissile, 0.02f}, {kRamp, 0.05f}, {kRocket, 0}, {kBomb, 0}, {kDoor1, 5}, {kDoor2, 0},
                 {kDoor3, 0}},
                {});

    ASSERT_EQ(parse(Join(kExample, "\n")), 1);
    removeSetupFile();
    EXPECT_EQ(Orvane_GetSetupFileValues(), 0);
    ExpectDoors({{kMissile, 0.02f}, {kRamp, 0.05f}, {kRocket, 0}, {kBomb, 0}, {kDoor1, 5}, {kDoor2, 0},
                 {kDoor3, 0}},
                {});
}

TEST_F(SetupFileReparse, NothingCarriedOverFromTheLastFile) {
    ASSERT_EQ(parse("[CONFIG]\nDOOR1TRANSITTIME = 1\nDOOR2TRANSITTIME = 2\n"), 1);
    *Orvane_Doors[kDoor1].TransitTime = 0;
    *Orvane_Doors[kDoor2].TransitTime = 0;

    // Fewer entries than last time: the walk must end after them.
    ASSERT_EQ(parse("[CONFIG]\nDOOR3TRANSITTIME = 3\n"), 1);
    EXPECT_FLOAT_EQ(*Orvane_Doors[kDoor2].TransitTime, 0.0f);
    EXPECT_FLOAT_EQ(*Orvane_Doors[kDoor3].TransitTime, 3.0f);

    // Each parse starts outside any section.
    ASSERT_EQ(parse("DOOR1TRANSITTIME = 4\n"), 1);
    EXPECT_FLOAT_EQ(*Orvane_Doors[kDoor1].TransitTime, 0.0f);
}

// A parse clears only what the one before it left: the table must still hold
// this file's entries and zeros after them, up to the last entry.
TEST_F(SetupFileReparse, EntryTableHoldsOnlyTheLastFile) {
    std::string full = "[CONFIG]\n";
    for (int i = 0; i < Orvane_MaxIniEntries; ++i) full += "DOOR2TRANSITTIME = 2\n";
    ASSERT_EQ(parse(full), 1);
    ASSERT_EQ(parse("[CONFIG]\nDOOR3 TRANSIT TIME = 3\n"), 1);
    removeSetupFile();
    ASSERT_EQ(Orvane_GetSetupFileValues(), 0);  // no file: the table stays as it was
    ASSERT_EQ(parse("[CONFIG]\n"), 1);
    ASSERT_EQ(parse("[CONFIG]\nDOOR1TRANSITTIME = 1\nDOOR3TRANSITTIME = 4\n"), 1);

    Orvane_IniEntry expected[2] = {};
    strcpy(expected[0].Section, "CONFIG");
    strcpy(expected[0].Field, "DOOR1TRANSITTIME");
    strcpy(expected[0].Value, "1");
    strcpy(expected[1].Section, "CONFIG");
    strcpy(expected[1].Field, "DOOR3TRANSITTIME");
    strcpy(expected[1].Value, "4");
    const Orvane_IniEntry empty = {};
    for (int i = 0; i < Orvane_MaxIniEntries; ++i) {
        const Orvane_IniEntry& want = i < 2 ? expected[i] : empty;
        ASSERT_EQ(memcmp(&Orvane_IniSectionData[i], &want, sizeof(want)), 0) << "entry " << i;
    }
}

// The example file that ships with the plug-in does what its comments say.
TEST_F(SetupFileReparse, ShippedExampleFile) {
    const std::string source = __FILE__;
    const std::string example = source.substr(0, source.rfind("tests/unit/")) + "dist-files/Orvane.ini";
    std::ifstream in(example, std::ios::binary);
    ASSERT_TRUE(in) << example;
    std::stringstream content;
    content << in.rdbuf();
    PresetEarlierState();
    const size_t logBefore = log().size();
    EXPECT_EQ(parse(content.str()), 1);
    EXPECT_EQ(log().substr(logBefore), kStart + kSuccess);
    ExpectDoors(kExampleTimes, kExampleSlots);
}

}  // namespace
