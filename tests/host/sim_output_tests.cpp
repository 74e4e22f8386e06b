// orvane-sim's --trace, --plot and --pictures, through the program: what it
// writes for a scenario run against the real lin.xpl, as a browser would
// show it, and how it refuses a file it cannot write.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// A folder of its own for each test, for the scenario and what the run writes.
class SimOutputTest : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("orvane-sim-output-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the scenario with the given options; "{dir}" in them is the test's folder.
    Outcome run(const std::string& scenario, const std::string& options) {
        writeFile(dir / "test.scn", scenario);
        const char* wrapper = std::getenv("ORVANE_SCENARIO_WRAPPER");
        const std::string command = std::string(wrapper ? wrapper : "") + " " + ORVANE_SIM_PROGRAM + " --plugin " +
                                    ORVANE_LIN_XPL + " " + replaceAll(options, "{dir}", dir.string()) + " " +
                                    (dir / "test.scn").string() + " >" + (dir / "out.txt").string() + " 2>" +
                                    (dir / "err.txt").string();
        Outcome r;
        const int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = readFile(dir / "out.txt");
        r.err = readFile(dir / "err.txt");
        return r;
    }
};

// ---------------------------------------------------------------- The chart as a browser shows it

// A rendering of the chart by librsvg's rsvg-convert, read back with libpng.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, rows from the top
    const unsigned char* pixel(int x, int y) const {
        return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3];
    }
};

// The size the chart's root element states, in pixels.
bool statedSize(const std::string& svg, int* width, int* height) {
    const std::size_t begin = svg.find("<svg "), end = svg.find('>', begin);
    if (begin == std::string::npos || end == std::string::npos) return false;
    const std::string tag = svg.substr(begin, end - begin);
    auto attribute = [&](const char* name, int* out) {
        const std::string key = std::string(" ") + name + "=\"";
        const std::size_t at = tag.find(key);
        if (at == std::string::npos) return false;
        *out = static_cast<int>(std::lround(std::strtod(tag.c_str() + at + key.size(), nullptr)));
        return true;
    };
    return attribute("width", width) && attribute("height", height);
}

// Renders an SVG file: it must render without a word from rsvg-convert, at
// the size it states.
::testing::AssertionResult render(const fs::path& svg, Picture* picture) {
    const fs::path png = fs::path(svg).replace_extension(".png"), err = fs::path(svg).replace_extension(".rsvg.txt");
    const std::string command = std::string(ORVANE_RSVG_CONVERT) + " \"" + svg.string() + "\" -o \"" + png.string() +
                                "\" 2>\"" + err.string() + "\"";
    const int raw = std::system(command.c_str());
    const std::string said = readFile(err);
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0 || !said.empty())
        return ::testing::AssertionFailure() << "rsvg-convert " << svg << " exited with " << raw << ": " << said;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.string().c_str()))
        return ::testing::AssertionFailure() << "cannot read " << png << ": " << image.message;
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.assign(PNG_IMAGE_SIZE(image), 0);
    const png_color white = {255, 255, 255};
    if (!png_image_finish_read(&image, &white, picture->rgb.data(), 0, nullptr))
        return ::testing::AssertionFailure() << "cannot read " << png << ": " << image.message;
    int width = 0, height = 0;
    if (!statedSize(readFile(svg), &width, &height)) return ::testing::AssertionFailure() << svg << " states no size";
    if (picture->width != width || picture->height != height)
        return ::testing::AssertionFailure() << svg << " states " << width << " x " << height << " but renders at "
                                             << picture->width << " x " << picture->height;
    return ::testing::AssertionSuccess();
}

bool white(const unsigned char* p) { return p[0] >= 253 && p[1] >= 253 && p[2] >= 253; }
// Ink on a lane's light grey: a line or a letter, not its faint grid.
bool ink(const unsigned char* p) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - 250) > 48) return true;
    return false;
}

// A door's lane as drawn: the rows and columns of its framed box.
struct Lane {
    int top = 0, bottom = 0, left = 0, right = 0;
    // The middle of the lane, which a door's line crosses only in its travel.
    int bandTop() const { return top + (bottom - top) * 35 / 100; }
    int bandBottom() const { return bottom - (bottom - top) * 35 / 100; }
};

// The lanes, top down: bands of rows that are mostly not white, taller
// than a line.
std::vector<Lane> findLanes(const Picture& p) {
    std::vector<Lane> lanes;
    int from = -1;
    for (int y = 0; y <= p.height; ++y) {
        int filled = 0;
        for (int x = 0; y < p.height && x < p.width; ++x) filled += white(p.pixel(x, y)) ? 0 : 1;
        const bool laneRow = filled * 10 >= p.width * 6;
        if (laneRow && from < 0) from = y;
        if (laneRow || from < 0) continue;
        if (y - from >= 20) {
            Lane lane;
            lane.top = from;
            lane.bottom = y - 1;
            // The frame is the longest run of colour across the lane's middle row.
            const int mid = (lane.top + lane.bottom) / 2;
            for (int x = 0, run = 0; x < p.width; ++x) {
                run = white(p.pixel(x, mid)) ? 0 : run + 1;
                if (run > lane.right - lane.left + 1) {
                    lane.left = x - run + 1;
                    lane.right = x;
                }
            }
            lanes.push_back(lane);
        }
        from = -1;
    }
    return lanes;
}

bool columnInked(const Picture& p, const Lane& lane, int x) {
    for (int y = lane.bandTop(); y <= lane.bandBottom(); ++y)
        if (ink(p.pixel(x, y))) return true;
    return false;
}

// --trace's rows: the time and each door's value, which holds until the next row.
struct Trace {
    std::vector<double> times;
    std::vector<std::vector<int>> values;

    explicit Trace(const std::string& csv) {
        std::istringstream in(csv);
        std::string row;
        std::getline(in, row);  // the header
        while (std::getline(in, row)) {
            std::istringstream fields(row);
            std::string field;
            std::getline(fields, field, ',');
            times.push_back(std::stod(field));
            values.emplace_back();
            while (std::getline(fields, field, ',')) values.back().push_back(std::stoi(field));
        }
    }
    // The lowest and highest value of a door from `from` to `to`.
    std::pair<int, int> range(int door, double from, double to) const {
        std::size_t i = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), from) - times.begin());
        i = i > 0 ? i - 1 : 0;
        int low = values[i][door], high = low;
        for (++i; i < times.size() && times[i] <= to; ++i) {
            low = std::min(low, values[i][door]);
            high = std::max(high, values[i][door]);
        }
        return {low, high};
    }
};

// Where in a lane's middle there is ink: in the columns where its door was
// half-way through a travel, and where it rested at an end.
struct LaneInk {
    int travelling = 0, travellingInked = 0;
    int resting = 0, restingInked = 0;
};
LaneInk laneInk(const Picture& p, const Lane& lane, const Trace& trace, int door, double endSeconds) {
    const double perColumn = endSeconds / (lane.right - lane.left);
    auto time = [&](int x) { return (x - lane.left) * perColumn; };
    LaneInk out;
    for (int x = lane.left + 4; x <= lane.right - 4; ++x) {
        const auto now = trace.range(door, time(x), time(x + 1));
        if (now.second >= 35 && now.first <= 65) {
            ++out.travelling;
            // Within a column of where the time axis puts it.
            if (columnInked(p, lane, x - 1) || columnInked(p, lane, x) || columnInked(p, lane, x + 1))
                ++out.travellingInked;
        }
        const auto around = trace.range(door, time(x - 3), time(x + 4));
        if (around.first == around.second && (around.first == 0 || around.first == 99)) {
            ++out.resting;
            if (columnInked(p, lane, x)) ++out.restingInked;
        }
    }
    return out;
}

// The text of the lane of a door in the SVG, from its group's start to its end.
std::string laneText(const std::string& svg, const char* door) {
    const std::size_t at = svg.find(std::string("<g class=\"lane\" data-door=\"") + door + "\">");
    if (at == std::string::npos) return "";
    return svg.substr(at, svg.find("</g>", at) - at);
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

const char* const kDoors[7] = {"missile", "rocket", "bomb", "ramp", "door1", "door2", "door3"};
const char* const kDoorLabels[7] = {"missile door", "rocket door", "bomb door", "ramp door",
                                    "door 1",       "door 2",      "door 3"};

const char kTwoDoors[] =
    "fps 10\n"
    "ini <<END\n"
    "[CONFIG]\n"
    "DOOR1TRANSITTIME = 0.01\n"
    "DOOR1HOTKEY = F5\n"
    "DOOR3TRANSITTIME = 0.2\n"
    "DOOR3HOTKEY = F7\n"
    "END\n"
    "start\n"
    "enable\n"
    "press F5\n"
    "press F7\n"
    "run 0.45s\n"
    "press F5\n"
    "run 1s\n"
    "stop\n";

}  // namespace

// ---------------------------------------------------------------- Files that cannot be written

TEST_F(SimOutputTest, AFileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    const struct {
        const char* what;
        const char* options;
        const char* message;
    } kCases[] = {
        {"trace in a missing folder", "--trace {dir}/missing/t.csv",
         "cannot write the trace {dir}/missing/t.csv: No such file or directory"},
        {"chart in a missing folder", "--plot {dir}/missing/p.svg",
         "cannot write the chart {dir}/missing/p.svg: No such file or directory"},
        {"chart that is a folder", "--plot {dir}", "cannot write the chart {dir}: Is a directory"},
        {"good trace, bad chart", "--trace {dir}/t.csv --plot {dir}/missing/p.svg",
         "cannot write the chart {dir}/missing/p.svg: No such file or directory"},
        {"bad trace, good chart", "--trace {dir} --plot {dir}/p.svg", "cannot write the trace {dir}: Is a directory"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Outcome r = run(kTwoDoors, c.options);
        const std::string message = replaceAll(c.message, "{dir}", dir.string());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "orvane-sim: " + message + "\n");
        // nothing ran
        EXPECT_EQ(r.out, "[0.000] frame mode, 60 fps; plug-in lin.xpl installed as Resources/plugins/Orvane/<platform>_x64/Orvane.xpl; setup file from the scenario (line 2)\n"
                         "[0.000] error: " + message + "\n");
        EXPECT_FALSE(fs::exists(dir / "t.csv"));
        EXPECT_FALSE(fs::exists(dir / "p.svg"));
    }
}

TEST_F(SimOutputTest, AFileThatWasThereIsLeftAsItWasWhenTheOtherCannotBeWritten) {
    writeFile(dir / "old.csv", "keep me\n");
    const Outcome r = run(kTwoDoors, "--trace {dir}/old.csv --plot {dir}/missing/p.svg");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(readFile(dir / "old.csv"), "keep me\n");
}

// ---------------------------------------------------------------- The trace

TEST_F(SimOutputTest, TheTraceHasARowForEachMomentADoorChanged) {
    const Outcome r = run(kTwoDoors, "--trace {dir}/t.csv");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // door1 steps every frame (0.1 s) and turns back at 0.45 s; door3 every
    // 0.2 s; a row holds all seven at a moment when one changed, the last
    // the end of the run.
    EXPECT_EQ(readFile(dir / "t.csv"),
              "time_s,kestrine/doors/missile_door_transit,kestrine/doors/rocket_door_transit,"
              "kestrine/doors/bomb_door_transit,kestrine/doors/ramp_door_transit,kestrine/doors/door1_transit,"
              "kestrine/doors/door2_transit,kestrine/doors/door3_transit\n"
              "0,0,0,0,0,0,0,0\n"
              "0.1,0,0,0,0,1,0,1\n"
              "0.2,0,0,0,0,11,0,1\n"
              "0.3,0,0,0,0,21,0,2\n"
              "0.4,0,0,0,0,31,0,2\n"
              "0.5,0,0,0,0,21,0,3\n"
              "0.6,0,0,0,0,11,0,3\n"
              "0.7,0,0,0,0,1,0,4\n"
              "0.8,0,0,0,0,0,0,4\n"
              "0.9,0,0,0,0,0,0,5\n"
              "1.1,0,0,0,0,0,0,6\n"
              "1.3,0,0,0,0,0,0,7\n"
              "1.45,0,0,0,0,0,0,7\n");
}

TEST_F(SimOutputTest, ARunStoppedByAnErrorStillLeavesItsTraceAndChart) {
    const std::string scenario = replaceAll(kTwoDoors, "press F5\nrun 1s\n", "load\nrun 1s\n");
    const Outcome r = run(scenario, "--trace {dir}/t.csv --plot {dir}/p.svg");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "orvane-sim: the plug-in is already loaded\n");
    const std::string trace = readFile(dir / "t.csv");
    const std::string end = "\n0.4,0,0,0,0,31,0,2\n0.45,0,0,0,0,31,0,2\n";  // the moment of the error
    ASSERT_GT(trace.size(), end.size());
    EXPECT_EQ(trace.substr(trace.size() - end.size()), end) << trace;
    Picture picture;
    EXPECT_TRUE(render(dir / "p.svg", &picture));
}

// ---------------------------------------------------------------- The chart

TEST_F(SimOutputTest, TheChartShowsEachDoorInItsLaneAndNamesWhatMovedIt) {
    const Outcome r = run(
        "fps 60\n"
        "ini <<END\n"
        "[CONFIG]\n"
        "DOOR1TRANSITTIME = 0.01\n"
        "DOOR1HOTKEY = F5\n"
        "ROCKETDOORTRANSITTIME = 0.01\n"
        "BOMBDOORTRANSITTIME = 0.01\n"
        "RAMPDOORHOTKEY = R\n"
        "END\n"
        "start\n"
        "enable\n"
        "message plane-loaded\n"
        "press F5\n"
        "run 2s\n"
        "set sim/cockpit/weapons/rockets_armed 1\n"
        "press R\n"
        "run 3s\n"
        "press F5\n"
        "press F7\n"
        "run 3s\n"
        "stop\n",
        "--plot {dir}/p.svg --trace {dir}/t.csv");
    ASSERT_EQ(r.status, 0) << r.err;
    Picture picture;
    ASSERT_TRUE(render(dir / "p.svg", &picture));
    const std::vector<Lane> lanes = findLanes(picture);
    ASSERT_EQ(lanes.size(), 7u);
    const Trace trace(readFile(dir / "t.csv"));
    const std::string svg = readFile(dir / "p.svg");
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE(kDoors[d]);
        if (d > 0) {
            EXPECT_GT(lanes[d].top, lanes[d - 1].bottom);
        }
        const std::string lane = laneText(svg, kDoors[d]);
        EXPECT_NE(lane.find(std::string(">") + kDoorLabels[d] + "</text>"), std::string::npos);
        const LaneInk ink = laneInk(picture, lanes[d], trace, d, 8.0);
        // door 1 opened by F5 and closed again, the rocket door by arming
        // the rockets; no other door travels, the bomb door for want of a
        // command, the others for want of a transit time.
        const bool travels = std::string(kDoors[d]) == "door1" || std::string(kDoors[d]) == "rocket";
        if (travels) {
            EXPECT_GT(ink.travelling, 20);
            EXPECT_GE(ink.travellingInked * 100, ink.travelling * 95) << ink.travellingInked << " of " << ink.travelling;
        } else {
            EXPECT_EQ(ink.travelling, 0);
        }
        // Only the note of a door without a transit time, and the guide
        // lines of the events, cross an idle lane's middle.
        const bool noted = !travels && std::string(kDoors[d]) != "bomb";
        EXPECT_EQ(lane.find("no transit time") != std::string::npos, noted);
        if (!noted) {
            ASSERT_GT(ink.resting, 300);
            EXPECT_LE(ink.restingInked * 100, ink.resting * 3) << ink.restingInked << " of " << ink.resting;
        } else {
            EXPECT_GE(ink.restingInked * 100, ink.resting * 30) << ink.restingInked << " of " << ink.resting;
        }
    }

    // One mark for each event, its tooltip saying when and what; a key
    // press names the doors whose hotkeys it fired.
    EXPECT_EQ(occurrences(svg, "<g class=\"event\""), 5u);
    for (const char* tip : {"0.000 s: plane loaded", "0.000 s: F5 \xE2\x86\x92 door1", "2.000 s: rockets armed",
                            "2.000 s: R \xE2\x86\x92 ramp", "5.000 s: F5 \xE2\x86\x92 door1; F7 (no hotkey)"}) {
        EXPECT_EQ(occurrences(svg, std::string("<title>") + tip + "</title>"), 1u) << tip;
    }
    EXPECT_EQ(occurrences(svg, ">Orvane doors over simulated time (frame mode, 60 fps)</text>"), 1u);
    EXPECT_EQ(occurrences(svg, ">simulated time (s)</text>"), 1u);
}

// A press on a combination that two doors share names both; a door that
// has a transit time at one start of the run has no note, even if a later
// start reads none for it (the plug-in keeps the time it read before).
TEST_F(SimOutputTest, AKeyPressNamesEveryDoorItMovedAndANoteNeedsNoTransitTimeAtAnyStart) {
    const Outcome r = run(
        "ini <<END\n"
        "[CONFIG]\n"
        "DOOR1TRANSITTIME = 0.01\n"
        "DOOR1HOTKEY = F5\n"
        "DOOR2HOTKEY = F5\n"
        "END\n"
        "start\n"
        "enable\n"
        "press F5\n"
        "run 2s\n"
        "stop\n"
        "ini <<END\n"
        "[CONFIG]\n"
        "DOOR2TRANSITTIME = 0.01\n"
        "END\n"
        "start\n"
        "enable\n"
        "run 1s\n"
        "stop\n",
        "--plot {dir}/p.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = readFile(dir / "p.svg");
    EXPECT_EQ(occurrences(svg, "<title>0.000 s: F5 \xE2\x86\x92 door1, door2</title>"), 1u);
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE(kDoors[d]);
        const bool hadTime = std::string(kDoors[d]) == "door1" || std::string(kDoors[d]) == "door2";
        EXPECT_EQ(laneText(svg, kDoors[d]).find("no transit time") == std::string::npos, hadTime);
    }
    Picture picture;
    EXPECT_TRUE(render(dir / "p.svg", &picture));
}

// Several presses in one frame each keep their name, on the chart and in
// the mark's tooltip; a press that starts to close a door its armed weapon
// holds open is explained on that door's lane, and one that closes a door
// whose weapon is not armed is not.
TEST_F(SimOutputTest, PressesInOneFrameEachKeepTheirNameAndADoorHeldOpenIsExplained) {
    const Outcome r = run(
        "ini <<END\n"
        "[CONFIG]\n"
        "ROCKETDOORTRANSITTIME = 0.01\n"
        "ROCKETDOORHOTKEY = F6\n"
        "BOMBDOORTRANSITTIME = 0.01\n"
        "BOMBDOORHOTKEY = F7\n"
        "DOOR1TRANSITTIME = 0.01\n"
        "DOOR1HOTKEY = F1\n"
        "END\n"
        "start\n"
        "enable\n"
        "message plane-loaded\n"
        "set sim/cockpit/weapons/rockets_armed 1\n"
        "press F7\n"
        "run 2s\n"
        "press F6\n"
        "press F7\n"
        "press F1\n"
        "run 2s\n"
        "expect rocket = 99\n"
        "expect bomb = 0\n",
        "--plot {dir}/p.svg");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string svg = readFile(dir / "p.svg");
    const std::string three = "F6 \xE2\x86\x92 rocket; F7 \xE2\x86\x92 bomb; F1 \xE2\x86\x92 door1";
    EXPECT_EQ(occurrences(svg, "<title>2.000 s: " + three + "</title>"), 1u) << svg;
    EXPECT_EQ(occurrences(svg, ">" + three + "</text>"), 1u);
    const std::string rocket = svg.substr(svg.find("data-door=\"rocket\""));
    EXPECT_LT(rocket.find(">held open: rockets armed</text>"), rocket.find("data-door=\"bomb\""));
    EXPECT_LT(rocket.find("<title>2.000 s: F6 starts to close the rocket door"), rocket.find("data-door=\"bomb\""));
    EXPECT_EQ(occurrences(svg, "held open"), 1u) << "the bomb door closed: its weapon is not armed";
    Picture picture;
    EXPECT_TRUE(render(dir / "p.svg", &picture));
}

TEST_F(SimOutputTest, TheChartsTitleNamesTheModeOfTheRun) {
    const struct {
        const char* scenario;
        const char* options;
        const char* title;
    } kCases[] = {
        {"start\nrun 1s\n", "", "Orvane doors over simulated time (frame mode, 60 fps)"},
        {"start\nrun 1s\n", "--exact", "Orvane doors over simulated time (exact mode)"},
        {"start\nrun 1s\n", "--fps 25", "Orvane doors over simulated time (frame mode, 25 fps)"},
        {"fps 30\nstart\nrun 1s\n", "", "Orvane doors over simulated time (frame mode, 30 fps)"},
        {"fps 60\nstart\nrun 1s\nexact\nrun 1s\n", "",
         "Orvane doors over simulated time (frame mode, 60 fps, then exact mode)"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.title);
        const Outcome r = run(c.scenario, std::string(c.options) + " --plot {dir}/p.svg");
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string svg = readFile(dir / "p.svg");
        EXPECT_EQ(occurrences(svg, "class=\"title\""), 1u);
        EXPECT_EQ(occurrences(svg, std::string(">") + c.title + "</text>"), 1u);
    }
}

// An hour of seven doors cycling: the chart stays small, and every lane is
// inked across its middle all the way, a door going from end to end in
// each of its columns.
TEST_F(SimOutputTest, AnHoursChartKeepsToItsWidthAndShowsEveryDoorsTravel) {
    std::string scenario = "fps 60\nini <<END\n[CONFIG]\n";
    const char* const kFields[7] = {"MISSILEDOOR", "ROCKETDOOR", "BOMBDOOR", "RAMPDOOR", "DOOR1", "DOOR2", "DOOR3"};
    for (int d = 0; d < 7; ++d)
        scenario += std::string(kFields[d]) + "TRANSITTIME = 0.01\n" + kFields[d] + "HOTKEY = F" + std::to_string(d + 1) + "\n";
    scenario += "END\nstart\nenable\nrepeat 1800\n";
    for (int d = 0; d < 7; ++d) scenario += "press F" + std::to_string(d + 1) + "\n";
    scenario += "run 2s\nend\nstop\n";
    const Outcome r = run(scenario, "--plot {dir}/p.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string svg = readFile(dir / "p.svg");
    EXPECT_LT(svg.size(), 1000000u);
    EXPECT_EQ(occurrences(svg, ">simulated time (min)</text>"), 1u);
    EXPECT_EQ(occurrences(svg, "no transit time"), 0u);
    // 12600 presses in at most twice the width's marks, said in a number.
    EXPECT_LE(occurrences(svg, "<g class=\"event\""), 2u * 900);
    EXPECT_EQ(occurrences(svg, ">12600 key presses</text>"), 1u);

    Picture picture;
    ASSERT_TRUE(render(dir / "p.svg", &picture));
    const std::vector<Lane> lanes = findLanes(picture);
    ASSERT_EQ(lanes.size(), 7u);
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE(kDoors[d]);
        const Lane& lane = lanes[d];
        int inked = 0, columns = 0;
        for (int x = lane.left + 4; x <= lane.right - 4; ++x, ++columns) inked += columnInked(picture, lane, x) ? 1 : 0;
        EXPECT_GE(inked * 100, columns * 98) << inked << " of " << columns;
    }
}

// ---------------------------------------------------------------- The door sheets

namespace {

// Where a view's cell of a sheet maps the aircraft: its data-frame, "left
// top width height scale centre-x centre-y".
struct Cell {
    double left = 0, top = 0, width = 0, height = 0, scale = 0, cx = 0, cy = 0;
    // The page's pixel of an aircraft point seen in the view (x, y on the view's axes).
    std::pair<int, int> pixel(double vx, double vy) const {
        return {static_cast<int>(std::lround(left + width / 2 + scale * (vx - cx))),
                static_cast<int>(std::lround(top + height / 2 - scale * (vy - cy)))};
    }
};

Cell cellOf(const std::string& svg, const char* view, int moment) {
    const std::string key = std::string("data-view=\"") + view + "\" data-moment=\"" + std::to_string(moment) +
                            "\" data-frame=\"";
    const std::size_t at = svg.find(key);
    Cell c;
    if (at == std::string::npos) return c;
    std::istringstream in(svg.substr(at + key.size(), svg.find('"', at + key.size()) - at - key.size()));
    in >> c.left >> c.top >> c.width >> c.height >> c.scale >> c.cx >> c.cy;
    return c;
}

// The moving part's blue, also where it blends into the background at an edge.
bool doorBlue(const unsigned char* p) { return p[2] > 140 && p[2] - p[0] > 70; }

// Whether the moving part covers the pixel, or (near) one within `reach` of it.
bool blueAt(const Picture& p, std::pair<int, int> at, int reach = 0) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const int x = at.first + dx, y = at.second + dy;
            if (x >= 0 && y >= 0 && x < p.width && y < p.height && doorBlue(p.pixel(x, y))) return true;
        }
    return false;
}

// The ramp and door 1 opened, README's ramp and the sliding door drawn.
const char kOpenAndClose[] =
    "ini <<END\n[CONFIG]\nRAMPDOORTRANSITTIME = 0.01\nRAMPDOORHOTKEY = R\nDOOR1TRANSITTIME = 0.01\nDOOR1HOTKEY = F1\nEND\n"
    "start\nenable\npress R\npress F1\nrun 1.2s\nstop\n";
const std::string kBoth = std::string("--obj ") + ORVANE_RAMP_OBJ + " --obj " + ORVANE_OBJ_FIXTURES + "/sliding.obj";

}  // namespace

// README's ramp plate, 2.4 m wide, 3 m long and 0.1 m thick, hinged as its
// guide writes it, in `across` x `along` quads a side: a ramp of more
// triangles than a sheet's cell draws apart.
std::string fineRamp(int across, int along) {
    std::string vt, idx, out = "I\n800\nOBJ\n\n";
    int vertices = 0, indices = 0;
    const double rise = 25 * std::acos(-1.0) / 180;
    for (int side = 0; side < 2; ++side)
        for (int l = 0; l <= along; ++l)
            for (int k = 0; k <= across; ++k) {
                const double s = 3.0 * l / along;
                vt += "VT " + std::to_string(-1.2 + 2.4 * k / across) + " " +
                      std::to_string(1.2 + s * std::sin(rise) - side * 0.1 * std::cos(rise)) + " " +
                      std::to_string(7.5 + s * std::cos(rise) + side * 0.1 * std::sin(rise)) + " 0 1 0 0 0\n";
                ++vertices;
            }
    for (int side = 0; side < 2; ++side)
        for (int l = 0; l < along; ++l)
            for (int k = 0; k < across; ++k) {
                const int a = side * (along + 1) * (across + 1) + l * (across + 1) + k, b = a + 1, c = a + across + 1, d = c + 1;
                for (int i : {a, b, c, b, d, c}) idx += "IDX " + std::to_string(i) + "\n";
                indices += 6;
            }
    return out + "POINT_COUNTS " + std::to_string(vertices) + " 0 0 " + std::to_string(indices) + "\n" + vt + idx +
           "ANIM_begin\n"
           "ANIM_trans   0 1.2 7.5      0 1.2 7.5     0 0   none\n"
           "ANIM_rotate  1 0 0   0 40   0 99   kestrine/doors/ramp_door_transit\n"
           "ANIM_trans   0 -1.2 -7.5    0 -1.2 -7.5   0 0   none\n"
           "TRIS 0 " + std::to_string(indices) + "\nANIM_end\n";
}

// README's ramp, as rsvg-convert renders its sheet: closed, half-way (50,
// 20.2 degrees) and open (99, 40 degrees) its pixels are where the fixture's
// geometry puts them, turned about the hinge 1.2 m up and 7.5 m aft. The
// ramp reaches 3 m aft from the hinge, rising 25 degrees when closed. Its
// 120 triangles are drawn as triangles; the same ramp in 6400 as the
// pixels they cover, in a sheet still of the cells' size.
TEST_F(SimOutputTest, TheRampsSheetShowsItClosedHalfWayAndOpenWhereItsGeometryPutsIt) {
    writeFile(dir / "fine-ramp.obj", fineRamp(80, 20));
    for (const std::string& ramp : {std::string(ORVANE_RAMP_OBJ), (dir / "fine-ramp.obj").string()}) {
        SCOPED_TRACE(ramp);
        const Outcome r = run(kOpenAndClose, "--obj " + ramp + " --obj " + ORVANE_OBJ_FIXTURES + "/sliding.obj --pictures {dir}/pictures");
        ASSERT_EQ(r.status, 0) << r.err << r.out;
        const std::string svg = readFile(dir / "pictures/ramp_door.svg");
        const bool fine = ramp != ORVANE_RAMP_OBJ;
        EXPECT_EQ(svg.find("class=\"moving covered\"") != std::string::npos, fine);
        if (fine) {
            EXPECT_LT(svg.size(), 60000u);
        }
        Picture picture;
        ASSERT_TRUE(render(dir / "pictures/ramp_door.svg", &picture));
        const double pi = std::acos(-1.0);
        const double slopes[3] = {25.0, 25.0 - 40.0 * 50 / 99, 25.0 - 40.0};  // degrees above the horizontal
        for (int m = 0; m < 3; ++m) {
            SCOPED_TRACE("moment " + std::to_string(m));
            // Side view (x on the page is -z): the middle of the ramp, 1.5 m from the hinge.
            const Cell side = cellOf(svg, "side", m);
            ASSERT_GT(side.scale, 0);
            const double a = slopes[m] * pi / 180;
            EXPECT_TRUE(blueAt(picture, side.pixel(-(7.5 + 1.5 * std::cos(a)), 1.2 + 1.5 * std::sin(a)), 2));
            // and not where it is at another moment
            for (int other = 0; other < 3; ++other) {
                if (other == m) continue;
                const double b = slopes[other] * pi / 180;
                EXPECT_FALSE(blueAt(picture, side.pixel(-(7.5 + 2.5 * std::cos(b)), 1.2 + 2.5 * std::sin(b)), 1)) << other;
            }
            // Front view (x on the page is -x): the ramp spans y from the hinge to
            // its aft edge, 3 m along its slope.
            const Cell front = cellOf(svg, "front", m);
            const double edge = 1.2 + 3 * std::sin(a);
            const double low = std::min(1.2, edge), high = std::max(1.2, edge);
            for (const double y : {0.6, 0.9, 1.35, 1.8, 2.3}) {
                SCOPED_TRACE("y " + std::to_string(y));
                if (y > low + 0.08 && y < high - 0.08) {
                    EXPECT_TRUE(blueAt(picture, front.pixel(0.5, y), 2));
                }
                if (y < low - 0.08 || y > high + 0.08) {
                    EXPECT_FALSE(blueAt(picture, front.pixel(0.5, y)));
                }
            }
        }
        // The closed position stays outlined, and the hinge is drawn.
        EXPECT_EQ(occurrences(svg, "class=\"closed\""), 9u);
        EXPECT_EQ(occurrences(svg, "class=\"hinge\""), 9u);
        EXPECT_EQ(svg.find(std::string("<!-- made by orvane-sim")), 0u);
    }
}

// Door 1 slides 1.1 m aft: in the side view its middle is where the
// fixture puts it at 0, 50 and 99, and nowhere else.
TEST_F(SimOutputTest, TheSlidingDoorsSheetShowsItMoveAftByItsTravel) {
    const Outcome r = run(kOpenAndClose, kBoth + " --pictures {dir}/pictures");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const std::string svg = readFile(dir / "pictures/door1.svg");
    Picture picture;
    ASSERT_TRUE(render(dir / "pictures/door1.svg", &picture));
    const double travel[3] = {0.0, 1.1 * 50 / 99, 1.1};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE("moment " + std::to_string(m));
        const Cell side = cellOf(svg, "side", m);
        // The door spans z 2 to 3 closed, y 0.5 to 2.5.
        for (double z = 1.8; z <= 4.3; z += 0.1) {
            const double from = 2.0 + travel[m], to = 3.0 + travel[m];
            if (z > from + 0.05 && z < to - 0.05) {
                // (within the closed position's outline, which crosses it)
                EXPECT_TRUE(blueAt(picture, side.pixel(-z, 1.5), 2)) << z;
            }
            if (z < from - 0.05 || z > to + 0.05) {
                EXPECT_FALSE(blueAt(picture, side.pixel(-z, 1.5))) << z;
            }
        }
    }
}

TEST_F(SimOutputTest, APictureInTheWayThatOrvaneSimDidNotWriteStopsTheRunBeforeItStarts) {
    fs::create_directories(dir / "pictures");
    writeFile(dir / "pictures/ramp_door.svg", "<svg>the author's own</svg>\n");
    const std::string obj = " " + kBoth;
    Outcome r = run(kOpenAndClose, obj + " --pictures {dir}/pictures");
    EXPECT_EQ(r.status, 2);
    const std::string message = (dir / "pictures").string() + "/ramp_door.svg is there already and orvane-sim did not write it: it is left "
                                "as it is; name another folder for --pictures, or move the file away";
    EXPECT_EQ(r.err, "orvane-sim: " + message + "\n");
    EXPECT_NE(r.out.find("[0.000] error: " + message + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("start"), std::string::npos);
    EXPECT_EQ(readFile(dir / "pictures/ramp_door.svg"), "<svg>the author's own</svg>\n");
    EXPECT_FALSE(fs::exists(dir / "pictures/doors.html"));

    // Its own it replaces.
    fs::remove(dir / "pictures/ramp_door.svg");
    r = run(kOpenAndClose, obj + " --pictures {dir}/pictures");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string first = readFile(dir / "pictures/ramp_door.svg");
    r = run(kOpenAndClose, obj + " --pictures {dir}/pictures");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "pictures/ramp_door.svg"), first);

    // Pictures without objects are a mistake of the command line.
    r = run(kOpenAndClose, "--pictures {dir}/none");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--pictures draws the aircraft's objects, and there are none"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "none"));
}

// A door's part inside a block keyed on another dataref moves with that
// dataref as orvane-sim holds it at each picture line: here door 1's
// panel rides 5 m up once the scenario arms the bombs.
TEST_F(SimOutputTest, ADoorsSheetAtAPictureReadsTheOtherDatarefsAsTheyAreThen) {
    std::string object = readFile(std::string(ORVANE_OBJ_FIXTURES) + "/sliding.obj");
    object = replaceAll(object, "ANIM_begin\nANIM_trans 0 0 0   0 0 1.1",
                        "ANIM_begin\nANIM_trans 0 0 0   0 5 0   0 1   sim/cockpit/weapons/bombs_armed\n"
                        "ANIM_trans 0 0 0   0 0 1.1");
    writeFile(dir / "riding.obj", object);
    const Outcome r = run("start\nenable\npicture before\nset sim/cockpit/weapons/bombs_armed 1\npicture armed\nstop\n",
                          "--obj {dir}/riding.obj --pictures {dir}/pictures");
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_NE(r.out.find("sheet " + (dir / "pictures").string() + "/door1.svg: door 1 at 0 and 0"), std::string::npos) << r.out;
    const std::string svg = readFile(dir / "pictures/door1.svg");
    EXPECT_NE(svg.find(">before: 0.000 s</text>"), std::string::npos);
    EXPECT_NE(svg.find(">armed: 0.000 s</text>"), std::string::npos);
    Picture picture;
    ASSERT_TRUE(render(dir / "pictures/door1.svg", &picture));
    // The closed door's middle, z 2.5 and y 1.5; 5 m up once armed.
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE("moment " + std::to_string(m));
        const Cell side = cellOf(svg, "side", m);
        EXPECT_EQ(blueAt(picture, side.pixel(-2.5, 1.5), 2), m == 0);
        EXPECT_EQ(blueAt(picture, side.pixel(-2.5, 6.5), 2), m == 1);
    }
}
