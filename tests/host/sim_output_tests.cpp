// orvane-sim's --trace and --plot, through the program: what it writes for
// a scenario run against the real lin.xpl, and how it refuses a file it
// cannot write.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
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

// ---------------------------------------------------------------- A small SVG reader

struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;  // character data directly inside, entities decoded
    std::vector<std::unique_ptr<Element>> children;
    const Element* parent = nullptr;

    std::string attr(const std::string& key) const {
        auto it = attributes.find(key);
        return it == attributes.end() ? "" : it->second;
    }
    double number(const std::string& key) const { return std::stod(attr(key)); }
    // Every element below this one with that name (and class, if given), in document order.
    void findAll(const std::string& tag, const std::string& cls, std::vector<const Element*>* out) const {
        for (const auto& child : children) {
            if (child->name == tag && (cls.empty() || child->attr("class") == cls)) out->push_back(child.get());
            child->findAll(tag, cls, out);
        }
    }
    std::vector<const Element*> all(const std::string& tag, const std::string& cls = "") const {
        std::vector<const Element*> out;
        findAll(tag, cls, &out);
        return out;
    }
};

std::string decode(const std::string& text) {
    return replaceAll(replaceAll(replaceAll(replaceAll(text, "&lt;", "<"), "&gt;", ">"), "&quot;", "\""), "&amp;", "&");
}

// Enough XML for the chart: a declaration, elements, double-quoted
// attributes, text. Fails on anything unbalanced or malformed.
bool parseSvg(const std::string& doc, Element* root, std::string* error) {
    std::size_t i = 0;
    if (doc.compare(0, 5, "<?xml") == 0) i = doc.find("?>") + 2;
    std::vector<Element*> open = {root};
    while (i < doc.size()) {
        if (doc[i] != '<') {
            const std::size_t next = doc.find('<', i);
            const std::string chars = doc.substr(i, next - i);
            open.back()->text += decode(chars);
            i = next == std::string::npos ? doc.size() : next;
            continue;
        }
        const std::size_t close = doc.find('>', i);
        if (close == std::string::npos) return *error = "a tag without '>'", false;
        std::string tag = doc.substr(i + 1, close - i - 1);
        i = close + 1;
        if (tag[0] == '/') {
            if (open.size() < 2 || open.back()->name != tag.substr(1))
                return *error = "</" + tag.substr(1) + "> closes <" + open.back()->name + ">", false;
            open.pop_back();
            continue;
        }
        const bool selfClosing = tag.back() == '/';
        if (selfClosing) tag.pop_back();
        auto element = std::make_unique<Element>();
        std::size_t p = tag.find_first_of(" \n");
        element->name = tag.substr(0, p);
        while (p != std::string::npos && p < tag.size()) {
            p = tag.find_first_not_of(" \n", p);
            if (p == std::string::npos) break;
            const std::size_t eq = tag.find('=', p);
            if (eq == std::string::npos || eq + 1 >= tag.size() || tag[eq + 1] != '"')
                return *error = "an attribute without =\"...\" in <" + tag + ">", false;
            const std::size_t end = tag.find('"', eq + 2);
            if (end == std::string::npos) return *error = "an unclosed attribute in <" + tag + ">", false;
            const std::string key = tag.substr(p, eq - p);
            if (element->attributes.count(key)) return *error = "attribute " + key + " twice", false;
            element->attributes[key] = decode(tag.substr(eq + 2, end - eq - 2));
            p = end + 1;
        }
        element->parent = open.back();
        Element* raw = element.get();
        open.back()->children.push_back(std::move(element));
        if (!selfClosing) open.push_back(raw);
    }
    if (open.size() != 1) return *error = "<" + open.back()->name + "> is never closed", false;
    if (root->children.size() != 1 || root->children[0]->name != "svg") return *error = "not one <svg> element", false;
    return true;
}

// The points of a polyline.
struct Point {
    double x, y;
};
std::vector<Point> points(const Element& polyline) {
    std::vector<Point> out;
    std::istringstream in(polyline.attr("points"));
    std::string pair;
    while (in >> pair) {
        const std::size_t comma = pair.find(',');
        out.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
    }
    return out;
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
    Element root;
    std::string error;
    EXPECT_TRUE(parseSvg(readFile(dir / "p.svg"), &root, &error)) << error;
}

// ---------------------------------------------------------------- The chart

TEST_F(SimOutputTest, TheChartHasALaneForEachDoorAndMarksWhatMovedThem) {
    const Outcome r = run(
        "fps 60\n"
        "ini <<END\n"
        "[CONFIG]\n"
        "DOOR1TRANSITTIME = 0.01\n"
        "DOOR1HOTKEY = F5\n"
        "ROCKETDOORTRANSITTIME = 0.01\n"
        "END\n"
        "start\n"
        "enable\n"
        "message plane-loaded\n"
        "press F5\n"
        "run 2s\n"
        "set sim/cockpit/weapons/rockets_armed 1\n"
        "run 3s\n"
        "press F5\n"
        "run 3s\n"
        "stop\n",
        "--plot {dir}/p.svg");
    ASSERT_EQ(r.status, 0) << r.err;
    Element root;
    std::string error;
    ASSERT_TRUE(parseSvg(readFile(dir / "p.svg"), &root, &error)) << error;
    const Element& svg = *root.children[0];

    const auto titles = svg.all("text", "title");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->text, "Orvane doors over simulated time (frame mode, 60 fps)");
    const auto axes = svg.all("text", "axis");
    ASSERT_EQ(axes.size(), 1u);
    EXPECT_EQ(axes[0]->text, "simulated time (s)");

    // Seven lanes in door order, each with its label and its line, one
    // under the other.
    const auto lanes = svg.all("g", "lane");
    ASSERT_EQ(lanes.size(), 7u);
    double previousBottom = 0;
    std::map<std::string, double> spread;  // how far each door's line moves up and down
    for (int d = 0; d < 7; ++d) {
        SCOPED_TRACE(kDoors[d]);
        const Element& lane = *lanes[d];
        EXPECT_EQ(lane.attr("data-door"), kDoors[d]);
        const auto labels = lane.all("text", "door");
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0]->text, kDoorLabels[d]);
        const auto frames = lane.all("rect");
        ASSERT_EQ(frames.size(), 1u);
        const double top = frames[0]->number("y"), bottom = top + frames[0]->number("height");
        EXPECT_GT(top, previousBottom);
        previousBottom = bottom;
        const auto lines = lane.all("polyline");
        ASSERT_EQ(lines.size(), 1u);
        double low = 1e9, high = -1e9;
        for (const Point& p : points(*lines[0])) {
            EXPECT_GE(p.y, top);
            EXPECT_LE(p.y, bottom);
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        spread[kDoors[d]] = (high - low) / (bottom - top);
    }
    EXPECT_GT(spread["door1"], 0.7);   // opened by F5 and closed again
    EXPECT_GT(spread["rocket"], 0.7);  // opened by arming the rockets
    EXPECT_EQ(spread["bomb"], 0.0);

    // One mark for each event, its tooltip saying when and what.
    std::map<std::string, std::vector<std::string>> marks;
    for (const Element* mark : svg.all("g", "event")) {
        const auto tips = mark->all("title");
        ASSERT_EQ(tips.size(), 1u);
        marks[mark->attr("data-kind")].push_back(tips[0]->text);
    }
    EXPECT_EQ(marks["key"], (std::vector<std::string>{"0.000 s: F5", "5.000 s: F5"}));
    EXPECT_EQ(marks["arming"], (std::vector<std::string>{"2.000 s: rockets armed"}));
    EXPECT_EQ(marks["message"], (std::vector<std::string>{"0.000 s: plane loaded"}));
    EXPECT_EQ(marks.size(), 3u);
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
        Element root;
        std::string error;
        ASSERT_TRUE(parseSvg(readFile(dir / "p.svg"), &root, &error)) << error;
        const auto titles = root.all("text", "title");
        ASSERT_EQ(titles.size(), 1u);
        EXPECT_EQ(titles[0]->text, c.title);
    }
}

// An hour of seven doors cycling: the chart stays at its width, and each
// lane still shows its door going from end to end.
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
    const std::string text = readFile(dir / "p.svg");
    EXPECT_LT(text.size(), 1000000u);
    Element root;
    std::string error;
    ASSERT_TRUE(parseSvg(text, &root, &error)) << error;
    const Element& svg = *root.children[0];
    EXPECT_EQ(svg.all("text", "axis")[0]->text, "simulated time (min)");

    for (const Element* lane : svg.all("g", "lane")) {
        SCOPED_TRACE(lane->attr("data-door"));
        // The dashed lines are the lane's 0 and 99.
        std::vector<double> levels;
        for (const Element* l : lane->all("line"))
            if (!l->attr("stroke-dasharray").empty()) levels.push_back(l->number("y1"));
        ASSERT_EQ(levels.size(), 2u);
        const std::vector<Point> line = points(*lane->all("polyline")[0]);
        EXPECT_LE(line.size(), 4u * 2 * 2 * 900);
        double low = 1e9, high = -1e9;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (i) {
                EXPECT_GE(line[i].x, line[i - 1].x);
            }
            low = std::min(low, line[i].y);
            high = std::max(high, line[i].y);
        }
        EXPECT_NEAR(low, std::min(levels[0], levels[1]), 0.11);
        EXPECT_NEAR(high, std::max(levels[0], levels[1]), 0.11);
    }
    // 12600 presses in at most twice the width's marks, said in a number.
    const auto marks = svg.all("g", "event");
    EXPECT_LE(marks.size(), 2u * 900);
    bool summary = false;
    for (const Element* t : svg.all("text")) summary = summary || t->text == "12600 key presses";
    EXPECT_TRUE(summary);
}
