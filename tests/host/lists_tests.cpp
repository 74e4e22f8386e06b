// X-Plane's lists of its datarefs and commands: the reader of the two
// files, line by line, and the datarefs and commands they make, as plug-ins
// find, read, write and run them through X-Plane's operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FaultLines.h"
#include "Host.h"
#include "XPlaneLists.h"
#include "XplmMore.h"

using namespace orvane_host;

namespace {

// ------------------------------------------------------------ The reader

// One dataref line as the reader takes it: "NAME type size w", or
// "skipped N: text".
std::vector<std::string> readDataRefs(const std::string& bytes, std::string* version = nullptr) {
    const DataRefList list = readDataRefList(bytes);
    if (version) *version = list.version;
    std::vector<std::string> out;
    for (const ListedDataRef& ref : list.datarefs)
        out.push_back(ref.name + " " + std::to_string(ref.type) + " " + std::to_string(ref.size) + " " +
                      (ref.writable ? "w" : "r") + " " + ref.typeText);
    for (const ListProblem& p : list.skipped) out.push_back("skipped " + std::to_string(p.line) + ": " + p.text);
    return out;
}

TEST(DataRefList, EachLineIsADatarefOfItsTypeSizeAndWritabilityOrSkippedWithWhy) {
    struct Case {
        const char* line;
        const char* read;
    };
    const Case cases[] = {
        {"sim/a\tint\ty\tboolean\tA switch.", "sim/a 1 1 w int"},
        {"sim/a\tfloat\tn\tratio\tA ratio.", "sim/a 2 1 r float"},
        // X-Plane's doubles read as floats too.
        {"sim/a\tdouble\tn\tdegrees\tA latitude.", "sim/a 6 1 r double"},
        {"sim/a\tint[8]\ty\tenum\tEight.", "sim/a 16 8 w int[8]"},
        {"sim/a\tfloat[128]\ty\tratio\tMany.", "sim/a 8 128 w float[128]"},
        {"sim/a\tbyte[40]\ty\tstring\tA C string.", "sim/a 32 40 w byte[40]"},
        // Several dimensions, laid out in one row.
        {"sim/a\tfloat[8][10]\tn\tratio\tTwo dimensions.", "sim/a 8 80 r float[8][10]"},
        {"sim/a\tint[2][3][4]\tn", "sim/a 16 24 r int[2][3][4]"},
        // Some lines stop after the writable column.
        {"sim/a\tint\ty", "sim/a 1 1 w int"},
        {"sim/a int y boolean no tabs", "skipped 2: not a name, a type and y or n, split by tabs: 'sim/a int y boolean no tabs'"},
        {"sim/a\tint", "skipped 2: not a name, a type and y or n, split by tabs: 'sim/a\tint'"},
        {"\tint\ty", "skipped 2: not a name, a type and y or n, split by tabs: '\tint\ty'"},
        {"sim/a\tstring\ty", "skipped 2: the type 'string' is none of int, float, double, int[N], float[N], byte[N]"},
        {"sim/a\tdouble[4]\ty", "skipped 2: the type 'double[4]' is none of int, float, double, int[N], float[N], byte[N]"},
        {"sim/a\tbyte\ty", "skipped 2: the type 'byte' is none of int, float, double, int[N], float[N], byte[N]"},
        {"sim/a\tint[0]\ty", "skipped 2: the type 'int[0]' is none of int, float, double, int[N], float[N], byte[N]"},
        {"sim/a\tint[]\ty", "skipped 2: the type 'int[]' is none of int, float, double, int[N], float[N], byte[N]"},
        {"sim/a\tint[8\ty", "skipped 2: the type 'int[8' is none of int, float, double, int[N], float[N], byte[N]"},
        {"sim/a\tint[8]x\ty", "skipped 2: the type 'int[8]x' is none of int, float, double, int[N], float[N], byte[N]"},
        // No array of more elements than this host holds.
        {"sim/a\tfloat[4096][8192]\ty",
         "skipped 2: the type 'float[4096][8192]' is none of int, float, double, int[N], float[N], byte[N]"},
        {"sim/a\tint\tY", "skipped 2: writable is 'Y', neither y nor n"},
    };
    // Each after the header, as line 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(readDataRefs(std::string("2 1200 date\n") + c.line), std::vector<std::string>{c.read});
    }
}

TEST(DataRefList, TheHeaderGivesTheVersionAndAnyLineEndDoes) {
    std::string version;
    EXPECT_EQ(readDataRefs("2 1200 Fri Jan  2 09:00:00 2027\r\n\r\nsim/a\tint\ty\r\nsim/b\tfloat\tn\r", &version),
              (std::vector<std::string>{"sim/a 1 1 w int", "sim/b 2 1 r float"}));
    EXPECT_EQ(version, "1200");
    EXPECT_EQ(readDataRefs("sim/a\tint\ty\nsim/b\tint\tn", &version),
              (std::vector<std::string>{"sim/a 1 1 w int", "sim/b 1 1 r int"}));
    EXPECT_EQ(version, "");
    EXPECT_EQ(readDataRefs("a header of another kind\nsim/a\tint\ty\n"),
              (std::vector<std::string>{"sim/a 1 1 w int",
                                        "skipped 1: no header \"2 VERSION DATE\" nor a dataref: 'a header of another kind'"}));
    EXPECT_EQ(readDataRefs("2 1200\rsim/a\tint\ty\r\rsim/b\tint\tn\r"),
              (std::vector<std::string>{"sim/a 1 1 w int", "sim/b 1 1 r int"}));
}

TEST(CommandList, EachLineIsANameAndItsDescriptionAfterSpacesOrTabs) {
    const CommandList list = readCommandList(
        "sim/lights/beacon_lights_toggle          Toggle the beacon.  \n"
        "sim/operation/pause_toggle\tPause the simulation.\r\n"
        "sim/none/none\n"
        "\n"
        "   sim/indented   A name not at the start.\n"
        "sim/last\t  \t Ends without a line end.");
    std::vector<std::string> got;
    for (const ListedCommand& c : list.commands) got.push_back(c.name + "|" + c.description);
    EXPECT_EQ(got, (std::vector<std::string>{"sim/lights/beacon_lights_toggle|Toggle the beacon.",
                                             "sim/operation/pause_toggle|Pause the simulation.", "sim/none/none|",
                                             "sim/last|Ends without a line end."}));
    ASSERT_EQ(list.skipped.size(), 1u);
    EXPECT_EQ(list.skipped[0].line, 5);
    EXPECT_EQ(list.skipped[0].text, "no command's name at the start of the line: '   sim/indented   A name not at the start.'");
}

// ------------------------------------------------------------ The datarefs and commands they make

// A host with the lists, one plug-in (id 1) whose code makes the calls.
struct Listed : ::testing::Test {
    Host host;
    CurrentHost current{host};

    Listed() {
        host.lists.setDataRefs(readDataRefList("2 1200 date\n\n"
                                               "sim/int\tint\ty\n"
                                               "sim/float\tfloat\ty\n"
                                               "sim/double\tdouble\ty\n"
                                               "sim/ints\tint[4]\ty\n"
                                               "sim/floats\tfloat[2][2]\ty\n"
                                               "sim/bytes\tbyte[6]\ty\n"
                                               "sim/read_only\tfloat\tn\n"
                                               "sim/cockpit/weapons/missiles_armed\tfloat\tn\n"
                                               "sim/int\tfloat\tn\n")
                                   .datarefs);
        host.lists.setCommands(readCommandList("sim/lights/beacon_lights_toggle  Toggle the beacon.\n").commands);
        const PluginEntryPoints entry{
            [](char* name, char* sig, char* desc) {
                std::strcpy(name, "P");
                std::strcpy(sig, "test.p");
                std::strcpy(desc, "d");
                return 1;
            },
            [] {}, [] { return 1; }, [] {}, [](int, int, void*) {}};
        host.plugin.attach(entry);
        host.plugin.start();
        host.plugin.enable();
    }
    std::vector<std::string> faults() const { return faultLines(host.faults); }
};

TEST_F(Listed, EachListedDatarefIsFoundWithItsTypeAndWritabilityAndHoldsZeroAtFirst) {
    struct Case {
        const char* name;
        int types;
        int writable;
    };
    const Case cases[] = {
        {"sim/int", xplmType_Int, 1},         {"sim/float", xplmType_Float, 1},
        {"sim/double", xplmType_Float | xplmType_Double, 1},
        {"sim/ints", xplmType_IntArray, 1},   {"sim/floats", xplmType_FloatArray, 1},
        {"sim/bytes", xplmType_Data, 1},      {"sim/read_only", xplmType_Float, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XPLMDataRef ref = XPLMFindDataRef(c.name);
        ASSERT_NE(ref, nullptr);
        EXPECT_EQ(XPLMFindDataRef(c.name), ref);
        EXPECT_EQ(XPLMGetDataRefTypes(ref), c.types);
        EXPECT_EQ(XPLMCanWriteDataRef(ref), c.writable);
        EXPECT_EQ(XPLMIsDataRefGood(ref), 1);
    }
    EXPECT_EQ(XPLMGetDatai(XPLMFindDataRef("sim/int")), 0);
    EXPECT_EQ(XPLMGetDataf(XPLMFindDataRef("sim/float")), 0.0f);
    EXPECT_EQ(XPLMGetDatad(XPLMFindDataRef("sim/double")), 0.0);
    EXPECT_EQ(XPLMGetDatavi(XPLMFindDataRef("sim/ints"), nullptr, 0, 0), 4);
    EXPECT_EQ(XPLMGetDatavf(XPLMFindDataRef("sim/floats"), nullptr, 0, 0), 4);
    EXPECT_EQ(XPLMGetDatab(XPLMFindDataRef("sim/bytes"), nullptr, 0, 0), 6);
    EXPECT_EQ(faults(), std::vector<std::string>{});
}

TEST_F(Listed, WritesAreReadBackAndArraysKeepToTheirEnds) {
    XPLMSetDatai(XPLMFindDataRef("sim/int"), 7);
    EXPECT_EQ(XPLMGetDatai(XPLMFindDataRef("sim/int")), 7);
    XPLMSetDataf(XPLMFindDataRef("sim/float"), 2.5f);
    EXPECT_EQ(XPLMGetDataf(XPLMFindDataRef("sim/float")), 2.5f);
    // A double, written either way, reads either way.
    XPLMDataRef d = XPLMFindDataRef("sim/double");
    XPLMSetDatad(d, 51.125);
    EXPECT_EQ(XPLMGetDatad(d), 51.125);
    EXPECT_EQ(XPLMGetDataf(d), 51.125f);
    XPLMSetDataf(d, 1.5f);
    EXPECT_EQ(XPLMGetDatad(d), 1.5);

    XPLMDataRef ints = XPLMFindDataRef("sim/ints");
    int in[3] = {1, 2, 3};
    XPLMSetDatavi(ints, in, 2, 3);  // two reach the end, the third does not
    int out[5] = {-1, -1, -1, -1, -1};
    EXPECT_EQ(XPLMGetDatavi(ints, out, 1, 5), 3);
    EXPECT_EQ(std::vector<int>(out, out + 5), (std::vector<int>{0, 1, 2, -1, -1}));
    EXPECT_EQ(XPLMGetDatavi(ints, out, 4, 1), 0);
    EXPECT_EQ(XPLMGetDatavi(ints, out, -1, 1), 0);

    XPLMDataRef floats = XPLMFindDataRef("sim/floats");
    float f[2] = {0.25f, 0.75f};
    XPLMSetDatavf(floats, f, 3, 2);
    float fout[4] = {};
    EXPECT_EQ(XPLMGetDatavf(floats, fout, 0, 4), 4);
    EXPECT_EQ(fout[3], 0.25f);

    XPLMDataRef bytes = XPLMFindDataRef("sim/bytes");
    char text[] = "N28OV";
    XPLMSetDatab(bytes, text, 0, sizeof text);
    char back[7] = "######";
    EXPECT_EQ(XPLMGetDatab(bytes, back, 0, 6), 6);
    EXPECT_STREQ(back, "N28OV");
    EXPECT_EQ(faults(), std::vector<std::string>{});
}

TEST_F(Listed, AWriteToAReadOnlyOneIsIgnoredAsXPlaneIgnoresIt) {
    XPLMDataRef ref = XPLMFindDataRef("sim/read_only");
    XPLMSetDataf(ref, 3.0f);
    EXPECT_EQ(XPLMGetDataf(ref), 0.0f);
    // The simulator writes it.
    EXPECT_TRUE(host.datarefs.writeValue("sim/read_only", -1, 3.5).readable);
    EXPECT_EQ(XPLMGetDataf(ref), 3.5f);
    // A type it lacks reads 0 and writes nothing.
    XPLMSetDatai(ref, 4);
    EXPECT_EQ(XPLMGetDatai(ref), 0);
    EXPECT_EQ(faults(), (std::vector<std::string>{
                            "tolerated: XPLMSetDataf for sim/read_only, which is read-only; refused",
                            "tolerated: XPLMSetDatai for sim/read_only, which is read-only; refused",
                            "tolerated: XPLMGetDatai for sim/read_only, which has no int reader (it is float); reads 0"}));
}

TEST_F(Listed, TheHostsOwnWinAndAListedNameIsTheSimulatorsToRegister) {
    // The weapons' int, not the list's read-only float; the first line of a name.
    XPLMDataRef armed = XPLMFindDataRef("sim/cockpit/weapons/missiles_armed");
    EXPECT_EQ(XPLMGetDataRefTypes(armed), xplmType_Int);
    EXPECT_EQ(XPLMCanWriteDataRef(armed), 1);
    EXPECT_EQ(XPLMGetDataRefTypes(XPLMFindDataRef("sim/int")), xplmType_Int);
    EXPECT_EQ(XPLMRegisterDataAccessor("sim/float", xplmType_Float, 1, nullptr, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(faults(), std::vector<std::string>{
                            "breaks: XPLMRegisterDataAccessor for the simulator's own dataref sim/float; refused"});
}

TEST_F(Listed, ListedCommandsAreFoundAndCountTheirRunsAndAMissIsKept) {
    XPLMCommandRef beacon = XPLMFindCommand("sim/lights/beacon_lights_toggle");
    ASSERT_NE(beacon, nullptr);
    // Created by its name, it is the simulator's.
    EXPECT_EQ(XPLMCreateCommand("sim/lights/beacon_lights_toggle", "mine"), beacon);
    XPLMCommandOnce(beacon);
    XPLMCommandBegin(beacon);
    XPLMCommandEnd(beacon);
    const auto list = host.commands.list();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list[0].listed);
    EXPECT_EQ(list[0].begun, 2);
    EXPECT_EQ(list[0].description, "Toggle the beacon.");

    EXPECT_EQ(XPLMFindCommand("sim/no/such"), nullptr);
    EXPECT_EQ(XPLMFindDataRef("sim/no/such"), nullptr);
    EXPECT_EQ(XPLMFindDataRef("sim/no/such"), nullptr);
    // The host's own look-ups miss nothing.
    EXPECT_EQ(host.datarefs.lookUp("sim/host/looks"), nullptr);
    EXPECT_EQ(host.commands.lookUp("sim/host/looks"), nullptr);
    EXPECT_EQ(host.datarefs.missed(), std::vector<std::string>{"sim/no/such"});
    EXPECT_EQ(host.commands.missed(), std::vector<std::string>{"sim/no/such"});
}

}  // namespace
