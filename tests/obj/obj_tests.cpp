// The OBJ8 reader, the animation it evaluates and the .acf's attached
// objects: the forms X-Plane documents, the findings an author gets, and
// input no object has, each read in bounded memory and time.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AcfObjects.h"
#include "Animation.h"
#include "ObjReader.h"

using namespace orvane_obj;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

const char kHeader[] = "I\n800\nOBJ\n\n";

ObjRead read(const std::string& body) { return readObj(kHeader + body, "test.obj"); }

std::string findings(const ObjRead& r) {
    std::string out;
    for (const Finding& f : r.findings) out += std::to_string(f.line) + ": " + f.text + "\n";
    return out;
}

// A vertex of the first TRIS where the evaluated pose puts it.
std::vector<double> placed(const ObjModel& m, const std::vector<double>& values, std::size_t draw, unsigned corner) {
    Pose pose;
    evaluate(m, values, &pose);
    const Draw& d = m.draws.at(draw);
    const unsigned index = m.indices.at(d.offset + corner);
    const double v[3] = {m.vertices[3 * index], m.vertices[3 * index + 1], m.vertices[3 * index + 2]};
    double out[3];
    pose.transform[static_cast<std::size_t>(d.node)].apply(v, out);
    return {out[0], out[1], out[2]};
}

// One triangle with its corners at (0,0,0), (1,0,0) and (0,0,1): the body
// of a test goes around its TRIS.
const char kTriangle[] = "POINT_COUNTS 3 0 0 3\nVT 0 0 0 0 1 0 0 0\nVT 1 0 0 0 1 0 0 0\nVT 0 0 1 0 1 0 0 0\nIDX10 0 1 2 0 0 0 0 0 0 0\n";
std::string triangleWith(const std::string& animation) {
    // IDX10 takes ten: the other seven pad the table.
    return std::string(kTriangle).replace(std::string(kTriangle).find("3\nVT"), 1, "10") + "ANIM_begin\n" + animation +
           "TRIS 0 3\nANIM_end\n";
}

void expectNear(const std::vector<double>& got, double x, double y, double z) {
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], x, 1e-6);
    EXPECT_NEAR(got[1], y, 1e-6);
    EXPECT_NEAR(got[2], z, 1e-6);
}

}  // namespace

// ---------------------------------------------------------------- The file

TEST(ObjReader, TheHeaderIsIOrAThen800ThenObjWithAnyLineEnd) {
    const struct {
        const char* bytes;
        bool ok;
        int line;
        const char* error;
    } kCases[] = {
        {"I\n800\nOBJ\n", true, 0, ""},
        {"A\r\n800\r\nOBJ\r\n", true, 0, ""},
        {"\nI\n\n800\nOBJ\nVT 0 0 0 0 1 0 0 0\n", true, 0, ""},
        {"I\n700\nOBJ\n", false, 2, "this is no OBJ8 object: its header line 2 says '700' where OBJ8 has 800 (an OBJ7 or older object: export it again as OBJ8)"},
        {"I\n800\n", false, 0, "the file ends before its header: an OBJ8 object begins with the lines I (or A), 800 and OBJ"},
        {"\x89PNG\r\n", false, 1, "this is no OBJ8 object: its header line 1 says '\x89PNG' where OBJ8 has I or A"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bytes);
        const ObjRead r = readObj(c.bytes, "x.obj");
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.errorLine, c.line);
        EXPECT_EQ(r.error, c.error);
    }
}

TEST(ObjReader, ReadsTheTablesAndSkipsWhatThePreviewDoesNotNeedWithoutAWord) {
    const ObjRead r = read(
        "TEXTURE body.png\t# a comment after the fields\n"
        "GLOBAL_specular 1\n"
        "POINT_COUNTS 4 1 1 6\n"
        "VT 1 2 3 0 1 0 0 0\n"
        "VT\t-1.5\t2.5e1 .25 0 1 0 0 0   # tabs and a comment\n"
        "VT 0 0 0 0 1 0 0 0\n"
        "VT 1 1 1 0 1 0 0 0\n"
        "VLINE 0 0 0 1 1 1\n"
        "VLIGHT 0 0 0 1 1 1\n"
        "IDX 0\nIDX 1\nIDX 2\nIDX 2\nIDX 3\nIDX 0\n"
        "ATTR_shade_smooth\n"
        "LIGHT_NAMED airplane_beacon 0 0 0\n"
        "TRIS 0 6\n"
        "ATTR_manip_command hand sim/x Tip\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(findings(r), "");
    EXPECT_EQ(r.model.vertices, (std::vector<float>{1, 2, 3, -1.5f, 25, 0.25f, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(r.model.indices, (std::vector<unsigned>{0, 1, 2, 2, 3, 0}));
    ASSERT_EQ(r.model.draws.size(), 1u);
    EXPECT_EQ(r.model.draws[0].count, 6u);
    EXPECT_EQ(r.model.draws[0].line, 22);
}

TEST(ObjReader, OnlyTheFirstLevelOfDetailIsDrawnAndDrawDisableMarksItsTriangles) {
    const ObjRead r = read(std::string(kTriangle) + "IDX 0\nIDX 1\nIDX 2\n" +
                           "ATTR_LOD 0 1000\nTRIS 0 3\nATTR_draw_disable\nTRIS 0 3\nATTR_draw_enable\nTRIS 0 3\n"
                           "ATTR_LOD 1000 8000\nTRIS 0 3\n");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.model.draws.size(), 3u);
    EXPECT_FALSE(r.model.draws[0].drawDisabled);
    EXPECT_TRUE(r.model.draws[1].drawDisabled);
    EXPECT_FALSE(r.model.draws[2].drawDisabled);
}

TEST(ObjReader, EachMistakeInTheTablesIsAFindingWithItsLine) {
    const struct {
        const char* what;
        const char* body;
        const char* findings;
    } kCases[] = {
        {"counts that disagree", "POINT_COUNTS 2 0 0 4\nVT 0 0 0 0 1 0 0 0\nIDX 0\n",
         "1: POINT_COUNTS says 2 vertices (VT) where the file has 1, 4 indices (IDX, IDX10) where the file has 1: write "
         "POINT_COUNTS 1 0 0 1\n"},
        {"no POINT_COUNTS", "VT 0 0 0 0 1 0 0 0\n",
         "0: there is no POINT_COUNTS line: X-Plane needs POINT_COUNTS 1 0 0 0 before the VT lines\n"},
        {"a TRIS past the table", "POINT_COUNTS 3 0 0 3\nVT 0 0 0 0 1 0 0 0\nVT 0 0 0 0 1 0 0 0\nVT 0 0 0 0 1 0 0 0\nIDX 0\nIDX 1\nIDX 2\nTRIS 3 3\n",
         "8: TRIS 3 3 reaches index 6, past the 3 of the index table: write the range your exporter wrote for these triangles\n"},
        {"indices past the vertices", "POINT_COUNTS 1 0 0 10\nVT 0 0 0 0 1 0 0 0\nIDX10 0 0 1 0 0 0 0 0 9 0\n",
         "3: index 1 is past the 1 vertices (and 1 more index is): indices count the VT lines from 0; export the object again\n"},
        {"IDX10 short", "POINT_COUNTS 1 0 0 3\nVT 0 0 0 0 1 0 0 0\nIDX10 0 0 0\n",
         "3: IDX10 with 3 indices: it takes exactly ten; write the last ones as IDX lines\n"},
        {"no whole number of triangles", "POINT_COUNTS 1 0 0 4\nVT 0 0 0 0 1 0 0 0\nIDX 0\nIDX 0\nIDX 0\nIDX 0\nTRIS 0 4\n",
         "7: TRIS 0 4 draws 4 indices, which is no whole number of triangles: the count is three a triangle\n"},
        {"unbalanced blocks", "ANIM_end\nANIM_begin\nANIM_begin\nANIM_end\n",
         "1: ANIM_end without an ANIM_begin before it: remove it, or add the ANIM_begin its block lacks\n"
         "2: ANIM_begin is never closed: the file ends inside its block; add an ANIM_end after the TRIS it moves\n"},
        {"a key table not ended", "ANIM_begin\nANIM_rotate_begin 1 0 0 x\nANIM_rotate_key 0 0\nANIM_end\n",
         "2: ANIM_rotate_begin has no ANIM_rotate_end before line 8 (the ANIM_end): end its keys with it\n"},
        {"a key outside its table", "ANIM_begin\nANIM_trans_key 0 0 0 0\nANIM_end\n",
         "2: ANIM_trans_key outside ANIM_trans_begin ... ANIM_trans_end: it is skipped\n"},
        {"keys that do not ascend", "ANIM_begin\nANIM_trans_begin x\nANIM_trans_key 0 0 0 0\nANIM_trans_key 9 0 0 1\nANIM_trans_key 5 0 0 2\nANIM_trans_end\nANIM_end\n",
         "5: this key's value 5 is below the one before it, 9: keys go from the lowest value up; put them in that order\n"},
        {"a command outside any block", "ANIM_rotate 1 0 0 0 90 0 1 x\n",
         "1: ANIM_rotate stands outside ANIM_begin ... ANIM_end, so it moves everything after it in the file: put ANIM_begin "
         "before it and ANIM_end after the TRIS it moves\n"},
        {"a loop with no table", "ANIM_begin\nANIM_keyframe_loop 10\nANIM_end\n",
         "2: ANIM_keyframe_loop with no key table before it in its block: it is skipped\n"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const ObjRead r = read(c.body);
        ASSERT_TRUE(r.ok) << r.error;
        // Lines counted from the body's first, after the four of the header
        // (the texts name the file's own).
        std::string got;
        for (const Finding& f : r.findings) got += std::to_string(f.line > 0 ? f.line - 4 : 0) + ": " + f.text + "\n";
        EXPECT_EQ(got, c.findings);
        for (const Finding& f : r.findings) EXPECT_EQ(f.file, "test.obj");
    }
}

// ---------------------------------------------------------------- The animation commands

TEST(ObjReader, AnimationCommandsInEveryForm) {
    const ObjRead r = read(
        "ANIM_begin\n"
        "ANIM_rotate 0 1 0  10 20  0 1  sim/a\n"
        "ANIM_trans 1 2 3  4 5 6  0 1  sim/b[3]\n"
        "ANIM_rotate 1 0 0 30 30\n"                         // the short forms, no dataref
        "ANIM_trans 1 0 0 1 0 0\n"
        "ANIM_hide 0.5 1 CMND=sim/c\n"
        "ANIM_show 2 3 none\n"
        "ANIM_rotate_begin 0 0 1 no_ref\n"
        "ANIM_rotate_key 0 0\nANIM_rotate_key 360 360\n"
        "ANIM_rotate_end\n"
        "ANIM_keyframe_loop 360\n"                          // line 16: after its table, in its block
        "ANIM_trans_begin sim/a\n"
        "ANIM_trans_key 0 0 0 0\nANIM_keyframe_loop 2\nANIM_trans_key 1 0 1 0\n"
        "ANIM_trans_end\n"
        "ANIM_end\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(findings(r), "");
    const ObjModel& m = r.model;
    ASSERT_EQ(m.steps.size(), 8u);
    ASSERT_EQ(m.dataRefs.size(), 3u);
    EXPECT_EQ(m.dataRefs[0].name, "sim/a");
    EXPECT_EQ(m.dataRefs[1].name, "sim/b");
    EXPECT_EQ(m.dataRefs[1].index, 3);
    EXPECT_EQ(m.dataRefs[2].name, "sim/c");
    EXPECT_TRUE(m.dataRefs[2].command);
    EXPECT_EQ(m.steps[0].dataRef, 0);
    EXPECT_EQ(m.steps[1].dataRef, 1);
    EXPECT_EQ(m.steps[7].dataRef, 0);  // the same dataref, one entry
    for (int i : {2, 3, 5, 6}) EXPECT_EQ(m.steps[static_cast<std::size_t>(i)].dataRef, -1) << i;
    EXPECT_EQ(m.steps[2].keys[0].out[0], 30);
    EXPECT_EQ(m.steps[2].keys[1].out[0], 30);
    EXPECT_EQ(m.steps[3].keys[1].out[0], 1);
    EXPECT_EQ(m.steps[4].low, 0.5);
    EXPECT_EQ(m.steps[4].high, 1);
    EXPECT_EQ(m.steps[6].keys.size(), 2u);
    EXPECT_EQ(m.steps[6].loop, 360);
    EXPECT_EQ(m.steps[6].loopLine, 16);
    EXPECT_EQ(m.steps[7].loop, 2);
    // Each command a node below the one before it, all in the block.
    for (std::size_t n = 1; n < m.nodes.size(); ++n) {
        EXPECT_EQ(m.nodes[n].parent, static_cast<int>(n) - 1);
        EXPECT_EQ(m.nodes[n].depth, 1);
    }
}

TEST(Animation, TheLastCommandOfAChainActsFirstAsReadmesRampHasIt) {
    // README's ramp: hinge 1.2 m up and 7.5 m aft; its aft edge 3 m behind the hinge.
    const std::string guide =
        "ANIM_trans   0 1.2 7.5      0 1.2 7.5     0 0   none\n"
        "ANIM_rotate  1 0 0   0 40   0 99   kestrine/doors/ramp_door_transit\n"
        "ANIM_trans   0 -1.2 -7.5    0 -1.2 -7.5   0 0   none\n";
    const ObjRead r = read("POINT_COUNTS 2 0 0 3\nVT 0 1.2 7.5 0 1 0 0 0\nVT 0 1.2 10.5 0 1 0 0 0\nIDX 0\nIDX 1\nIDX 1\n"
                           "ANIM_begin\n" + guide + "TRIS 0 3\nANIM_end\n");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(findings(r), "");
    const double pi = std::acos(-1.0);
    for (const double value : {0.0, 50.0, 99.0}) {
        SCOPED_TRACE(value);
        const double angle = 40.0 * value / 99.0 * pi / 180.0;  // 20.2 degrees at 50
        expectNear(placed(r.model, {value}, 0, 0), 0, 1.2, 7.5);  // the hinge stays
        expectNear(placed(r.model, {value}, 0, 1), 0, 1.2 - 3 * std::sin(angle), 7.5 + 3 * std::cos(angle));
    }
}

TEST(Animation, KeysInterpolateExtrapolateAndLoop) {
    Step s;
    s.kind = Step::Rotate;
    auto key = [](double value, double degrees) {
        Key k;
        k.value = value;
        k.out[0] = degrees;
        return k;
    };
    const struct {
        const char* what;
        std::vector<Key> keys;
        double loop;
        double value;
        double expected;
    } kCases[] = {
        {"between keys", {key(0, 0), key(20, 8), key(99, 100)}, 0, 10, 4},
        {"on a key", {key(0, 0), key(20, 8), key(99, 100)}, 0, 20, 8},
        {"past the last key, from the last two", {key(0, 0), key(50, 40)}, 0, 99, 79.2},
        {"before the first key, from the first two", {key(10, 10), key(20, 30)}, 0, 0, -10},
        {"a repeated end key clamps", {key(0, 0), key(50, 40), key(99, 40)}, 0, 75, 40},
        {"one key is a constant", {key(5, 12)}, 0, 99, 12},
        {"two keys at one value: the first's", {key(5, 12), key(5, 30)}, 0, 99, 12},
        {"a loop takes the value modulo its length", {key(0, 0), key(360, 360)}, 360, 370, 10},
        {"below 0 too, into 0 to the length", {key(0, 0), key(360, 360)}, 360, -10, 350},
        {"keys that do not ascend: the first pair that holds the value", {key(99, 40), key(0, 0), key(50, 20)}, 0, 25, 10},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        s.keys = c.keys;
        s.loop = c.loop;
        EXPECT_NEAR(keyedValue(s, 0, c.value), c.expected, 1e-9);
    }
}

TEST(Animation, HideAndShowTakeEffectInTheirRangeEndsIncludedTheLaterWinning) {
    const ObjRead r = read(triangleWith("ANIM_hide 0 10 door\nANIM_show 5 5 door\nANIM_trans 0 0 0  0 1 0  0 10 door\n"));
    ASSERT_TRUE(r.ok) << r.error;
    Pose pose;
    const struct {
        double value;
        bool visible;
    } kCases[] = {{-1, true}, {0, false}, {4, false}, {5, true}, {10, false}, {10.5, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        evaluate(r.model, {c.value}, &pose);
        EXPECT_EQ(pose.visible[static_cast<std::size_t>(r.model.draws[0].node)] != 0, c.visible);
    }
    // Hidden, it still moves.
    expectNear(placed(r.model, {10}, 0, 1), 1, 1, 0);
}

TEST(Animation, NestedBlocksMoveWithTheirParentsAndEndGoesBackToIt) {
    const ObjRead r = read(std::string(kTriangle) + "IDX 0\nIDX 1\nIDX 2\n" +
                           "ANIM_begin\nANIM_trans 0 0 0  10 0 0  0 1 a\n"
                           "ANIM_begin\nANIM_rotate 0 1 0  0 90  0 1 b\nTRIS 0 3\nANIM_end\n"
                           "TRIS 0 3\nANIM_end\nTRIS 0 3\n");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.model.draws.size(), 3u);
    // (1,0,0) turned 90 degrees about +Y goes to (0,0,-1), then 10 m along +X.
    expectNear(placed(r.model, {1, 1}, 0, 1), 10, 0, -1);
    expectNear(placed(r.model, {1, 1}, 1, 1), 11, 0, 0);
    expectNear(placed(r.model, {1, 1}, 2, 1), 1, 0, 0);
}

// ---------------------------------------------------------------- Input no object has

TEST(ObjReader, InputNoObjectHasStopsTheReadingWithItsLine) {
    const struct {
        const char* what;
        std::string body;
        int line;  // counted in the whole file
        const char* error;
    } kCases[] = {
        {"counts of billions", "POINT_COUNTS 4000000000 0 0 9000000000\n", 5,
         "POINT_COUNTS asks for 4000000000 vertices and 9000000000 indices; orvane-sim reads objects of at most 4000000 "
         "vertices and 16000000 indices, far beyond any aircraft's"},
        {"a count that is no number", "POINT_COUNTS 12 0 -1 6\n", 5,
         "POINT_COUNTS takes four whole numbers (vertices, line vertices, lights, indices), not '-1'"},
        {"NaN", "POINT_COUNTS 1 0 0 0\nVT nan 0 0 0 1 0 0 0\n", 6,
         "VT: 'nan' is no number X-Plane can use (not finite, hexadecimal or beyond a float): write a decimal such as 0.5"},
        {"infinite", "ANIM_begin\nANIM_rotate 1 0 0  0 -INF  0 99 kestrine/doors/ramp_door_transit\n", 6,
         "ANIM_rotate: '-INF' is no number X-Plane can use (not finite, hexadecimal or beyond a float): write a decimal such as 0.5"},
        {"beyond a float", "ANIM_begin\nANIM_trans 0 0 0  1e39 0 0  0 1 x\n", 6,
         "ANIM_trans: '1e39' is no number X-Plane can use (not finite, hexadecimal or beyond a float): write a decimal such as 0.5"},
        {"hexadecimal", "ANIM_begin\nANIM_hide 0x1p3 1 x\n", 6,
         "ANIM_hide: '0x1p3' is no number X-Plane can use (not finite, hexadecimal or beyond a float): write a decimal such as 0.5"},
        {"nesting thousands deep", [] {
             std::string s;
             for (int i = 0; i < 5000; ++i) s += "ANIM_begin\n";
             return s;
         }(), 4 + 65,
         "ANIM_begin nested 65 deep; orvane-sim follows 64 (real objects nest about 6)"},
        {"a line of a megabyte", "POINT_COUNTS 0 0 0 0\nVT " + std::string(1 << 20, '1') + "\n", 6,
         "the line is longer than 65536 characters, which no object has: this is no OBJ8 text"},
        {"more VT lines than any object", [] {
             std::string s;
             s.reserve(12u * 4000001u);
             for (int i = 0; i <= 4000000; ++i) s += "VT 0 0 0\n";
             return s;
         }(), 4 + 4000001,
         "more than 4000000 VT lines, far beyond any aircraft's object: orvane-sim reads no further"},
        {"more commands than any object", [] {
             std::string s;
             s.reserve(10u * 1000001u);
             for (int i = 0; i <= 1000000; ++i) s += "TRIS 0 0\n";
             return s;
         }(), 4 + 1000001,
         "more than 1000000 animation commands, keys and TRIS, far more than any real object: orvane-sim reads no further"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const ObjRead r = read(c.body);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLine, c.line);
        EXPECT_EQ(r.error, c.error);
        // Nothing half-read is left to draw.
        EXPECT_TRUE(r.model.vertices.empty());
        EXPECT_TRUE(r.model.draws.empty());
        EXPECT_TRUE(r.findings.empty());
    }
}

TEST(ObjReader, ATruncatedObjectIsReadAsFarAsItGoesWithWhatItLacks) {
    const std::string whole = readFile(ORVANE_OBJ_FIXTURES "/sliding.obj");
    const std::string cutAt = "kestrine/doors/door1_tr";
    const std::string cut = whole.substr(0, whole.find(cutAt) + cutAt.size());
    const ObjRead r = readObj(cut, "cut.obj");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.findings.size(), 1u);
    EXPECT_EQ(r.findings[0].text, "ANIM_begin is never closed: the file ends inside its block; add an ANIM_end after the TRIS it moves");
    // The dataref is cut short: the translation reads "kestrine/doors/door1_tr".
    EXPECT_EQ(r.model.dataRefs.at(0).name, "kestrine/doors/door1_tr");
    // And cut inside a VT line, what it lacks reads 0.
    const ObjRead inVertex = readObj(whole.substr(0, whole.find("VT") + 6), "cut.obj");
    ASSERT_TRUE(inVertex.ok) << inVertex.error;
    EXPECT_EQ(findings(inVertex),
              "8: POINT_COUNTS says 16 vertices (VT) where the file has 1, 72 indices (IDX, IDX10) where the file has 0: write POINT_COUNTS 1 0 0 0\n"
              "10: VT has 1 number where it takes eight (x y z, the normal, s t): it is read as 0 for the rest\n");
}

// ---------------------------------------------------------------- README's guide

TEST(ObjReader, ReadmesGuideIsInTheFixturesLineForLine) {
    // The guide's ramp in README, fenced without a language, is examples/ramp.obj's as written.
    const std::string readme = readFile(ORVANE_README);
    const std::size_t at = readme.find("```\nANIM_begin\nANIM_trans   0 1.2 7.5");
    ASSERT_NE(at, std::string::npos);
    const std::string block = readme.substr(at + 4, readme.find("```", at + 4) - at - 4);
    const std::string object = readFile(ORVANE_RAMP_OBJ);
    EXPECT_NE(object.find(block), std::string::npos) << block;
    const ObjRead r = readObj(object, "ramp.obj");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(findings(r), "");
    ASSERT_EQ(r.model.draws.size(), 2u);
    EXPECT_EQ(r.model.draws[1].offset, 1200u);
    EXPECT_EQ(r.model.draws[1].count, 360u);

    // Its sliding door and its door in two stages are fixtures too.
    const std::string slide = "ANIM_trans 0 0 0   0 0 1.1   0 99   kestrine/doors/door1_transit";
    EXPECT_NE(readme.find("`" + slide + "`"), std::string::npos);
    EXPECT_NE(readFile(ORVANE_OBJ_FIXTURES "/sliding.obj").find(slide + "\n"), std::string::npos);
    const std::size_t keys = readme.find("  ```\n  ANIM_rotate_begin");
    ASSERT_NE(keys, std::string::npos);
    std::string table;
    for (std::size_t at = readme.find('\n', keys) + 1; readme.compare(at, 5, "  ```") != 0; at = readme.find('\n', at) + 1)
        table += readme.substr(at + 2, readme.find('\n', at) + 1 - at - 2);
    EXPECT_EQ(table.substr(0, 17), "ANIM_rotate_begin");
    EXPECT_NE(readFile(ORVANE_OBJ_FIXTURES "/two-stage.obj").find(table), std::string::npos) << table;
}

// ---------------------------------------------------------------- The .acf

TEST(AcfObjects, ReadsEachAttachedObjectsFileOffsetAndTurnInAnyOrder) {
    const AcfObjects a = readAcfObjects(
        "I\r\n1100 Version\r\nACF\r\nPROPERTIES_BEGIN\r\n"
        "P acf/_name Kestrine\r\n"
        "P _obja/1/_v10_att_z_acf_prt_ref 24.5\r\n"
        "P _obja/1/_v10_att_file_stl doors/ramp skin.obj\r\n"
        "P _obja/0/_v10_att_file_stl fuselage.obj\r\n"
        "P _obja/1/_v10_att_x_acf_prt_ref -1\r\n"
        "P _obja/1/_v10_att_y_acf_prt_ref 3.25\r\n"
        "P _obja/1/_v10_att_psi_ref 180\r\n"
        "P _obja/1/_v10_att_the_ref 2.5\r\n"
        "P _obja/1/_v10_att_phi_ref -1\r\n"
        "P _obja/1/_v10_att_part 12\r\n"
        "P _obja/2/_v10_att_x_acf_prt_ref 3\r\n"  // no file: no object
        "P _obja/x/_v10_att_file_stl nothing.obj\r\n"
        "PROPERTIES_END\r\n");
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_EQ(a.objects.size(), 2u);
    EXPECT_EQ(a.objects[0].file, "fuselage.obj");
    EXPECT_EQ(a.objects[0].part, -1);
    EXPECT_EQ(a.objects[0].line, 8);
    const AttachedObject& ramp = a.objects[1];
    EXPECT_EQ(ramp.index, 1);
    EXPECT_EQ(ramp.file, "doors/ramp skin.obj");
    EXPECT_EQ(ramp.offsetFeet[0], -1);
    EXPECT_EQ(ramp.offsetFeet[1], 3.25);
    EXPECT_EQ(ramp.offsetFeet[2], 24.5);
    EXPECT_EQ(ramp.psi, 180);
    EXPECT_EQ(ramp.theta, 2.5);
    EXPECT_EQ(ramp.phi, -1);
    EXPECT_EQ(ramp.part, 12);
}

TEST(AcfObjects, AFileThatIsNoTextAcfSaysSo) {
    const std::string binary("I\n\x03\x02\x01\x00" "binary\n", 13);
    const struct {
        std::string bytes;
        const char* error;
    } kCases[] = {
        {"", "is no text .acf file (X-Plane 10 or later): it ends before its header"},
        {"an aircraft file\n", "is no text .acf file (X-Plane 10 or later): it does not begin with the lines I (or A), NNNN Version and ACF"},
        {binary, "is no text .acf file (X-Plane 10 or later): its second line is not 'NNNN Version'"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.bytes);
        const AcfObjects a = readAcfObjects(c.bytes);
        EXPECT_FALSE(a.ok);
        EXPECT_EQ(a.error, c.error);
    }
}
