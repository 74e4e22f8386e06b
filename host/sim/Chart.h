// The chart of a run: the seven doors over time, one lane each, under a
// strip of the events that moved them. Hand-written SVG.
#ifndef ORVANE_SIM_CHART_H
#define ORVANE_SIM_CHART_H

#include <string>
#include <vector>

namespace orvane_sim {

// What a scenario did to the simulator, as far as the chart tells them apart.
enum class EventKind { Key, Command, Arming, Message };
constexpr int kEventKindCount = 4;

// The width of the time axis in pixels. A recorder keeps no more points of a
// door than twice this many buckets can show.
constexpr int kChartPlotWidth = 900;

// A door's value from `micros` on (times in microseconds, so that every
// platform writes the same digits).
struct DoorPoint {
    long long micros = 0;
    int value = 0;
};

// `count` events of one kind that fall together at the chart's width: the
// first at `micros`, labelled `first`, the last labelled `last`; the labels
// of the first kMarkLabels of them, in their order, so that several in one
// frame (three key presses) each stay named.
constexpr std::size_t kMarkLabels = 8;
struct EventMark {
    long long micros = 0;
    EventKind kind = EventKind::Key;
    long long count = 1;
    std::string first, last;
    bool sameLabel = true;  // all `count` labels equal `first`
    std::vector<std::string> labels;  // the first kMarkLabels of them
};

// What a lane says of its door at a moment: "held open: rockets armed", with
// the longer words its tooltip gives; `count` times in a row, and `more`
// notes after it that the lane had no room for.
struct LaneNote {
    long long micros = 0;
    std::string text, detail;
    long long count = 1;
    long long more = 0;
};
// A lane keeps this many notes; the rest are counted in its last.
constexpr std::size_t kLaneNotes = 6;

struct ChartData {
    std::string mode;             // "frame mode, 60 fps", "exact mode", or several joined
    long long endMicros = 0;      // the end of the time axis
    std::vector<std::vector<DoorPoint>> doors;  // in door order; each in time order, the first at 0
    // By door: the plug-in read no transit time for it at any start of the
    // run, so it cannot travel; its lane says so. Empty: nothing to say.
    std::vector<bool> noTransitTime;
    std::vector<EventMark> events;    // in time order
    std::vector<std::vector<LaneNote>> notes;  // by door, each in time order; empty: none
};

// The whole SVG document.
std::string renderDoorChart(const ChartData& data);

}  // namespace orvane_sim

#endif  // ORVANE_SIM_CHART_H
