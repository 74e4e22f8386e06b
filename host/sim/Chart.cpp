// The chart as SVG, written by hand: a strip of event marks over seven
// lanes that share the time axis, one door a lane on its own 0..99 scale,
// so that doors at the same value never hide each other.
#include "Chart.h"

#include <algorithm>
#include <cmath>

#include "DoorMotion.h"
#include "Doors.h"
#include "Format.h"
#include "XmlText.h"

namespace orvane_sim {

using orvane_host::formatDecimal;
using orvane_host::formatSeconds;

namespace {

using orvane_obj::xmlText;

// One colour a lane, repeated if there are more doors than colours.
const char* const kDoorColours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2"};

const struct {
    const char* name;   // data-kind in the SVG
    const char* label;  // the strip's row
    const char* colour;
} kKinds[kEventKindCount] = {{"key", "key presses", "#1a4f8b"},
                             {"command", "commands", "#7b3fa0"},
                             {"arming", "arming", "#c0392b"},
                             {"message", "messages", "#2e7d32"}};

// Layout, in pixels.
constexpr double kWidth = 1100;
constexpr double kLeft = 176;
constexpr double kPlotWidth = kChartPlotWidth;
constexpr double kTop = 52;
constexpr int kLabelLines = 2;  // a strip's row sets its labels on this many lines above the marks
constexpr double kLabelLineHeight = 13;
constexpr double kMarkHeight = 7;
constexpr double kLaneHeight = 56;
constexpr double kLaneGap = 14;
constexpr double kLanePad = 6;
constexpr double kLabelCharWidth = 6.5;  // an estimate for the 11 px labels
// More marks than this get no guide line down through the lanes.
constexpr std::size_t kGuideLimit = 120;
// A row with more marks than this is a band: it says how many events it
// holds instead of labelling them.
constexpr long long kDenseRow = 60;

std::string num(double v) { return formatDecimal(v, 1); }

std::string line(double x1, double y1, double x2, double y2, const std::string& attributes) {
    return "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" + num(y2) + "\" " +
           attributes + "/>\n";
}

std::string text(double x, double y, const std::string& attributes, const std::string& content) {
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" " + attributes + ">" + xmlText(content) + "</text>\n";
}

// A tick step of 1, 2 or 5 times a power of ten that gives about `count` ticks.
double niceStep(double range, int count) {
    const double raw = range / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= raw) return m * power;
    return 10.0 * power;
}

// The time axis counts in the unit that keeps its numbers short.
struct TimeUnit {
    const char* name;
    double seconds;
};
TimeUnit unitFor(double endSeconds) {
    if (endSeconds <= 600) return {"s", 1};
    if (endSeconds <= 36000) return {"min", 60};
    return {"h", 3600};
}

// A mark of this many events or fewer names each of them; one of more, its
// first and its last.
constexpr long long kNamedEvents = 4;

std::string joined(const std::vector<std::string>& labels) {
    std::string out;
    for (const std::string& label : labels) out += (out.empty() ? "" : "; ") + label;
    return out;
}

std::string markLabel(const EventMark& mark) {
    if (mark.count == 1) return mark.first;
    const std::string count = formatDecimal(static_cast<double>(mark.count), 0);
    if (mark.sameLabel) return mark.first + " \xC3\x97" + count;  // ×
    if (mark.count <= kNamedEvents && mark.labels.size() == static_cast<std::size_t>(mark.count))
        return joined(mark.labels);
    return mark.first + " \xE2\x80\xA6 " + mark.last + " (" + count + ")";  // …
}

// The tooltip names every event the mark kept, and counts the rest.
std::string markTitle(const EventMark& mark) {
    if (mark.count == 1 || mark.sameLabel) return markLabel(mark);
    const long long rest = mark.count - static_cast<long long>(mark.labels.size());
    return joined(mark.labels) + (rest > 0 ? "; and " + formatDecimal(static_cast<double>(rest), 0) + " more" : "");
}

struct Point {
    double x, y;
};

// Drops points that lie on the line between their neighbours, to within a
// fraction of a pixel: a door travels at a constant rate, so a travel of 99
// steps becomes one segment.
std::vector<Point> simplify(const std::vector<Point>& in) {
    if (in.size() < 3) return in;
    std::vector<Point> out;
    out.push_back(in[0]);
    for (std::size_t i = 1; i + 1 < in.size(); ++i) {
        const Point& a = out.back();
        const Point& b = in[i];
        const Point& c = in[i + 1];
        const double dx = c.x - a.x, dy = c.y - a.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        // A point that goes out and comes back to where it began is a spike, not a line.
        const double off = length > 0 ? std::fabs(dx * (a.y - b.y) - dy * (a.x - b.x)) / length
                                      : std::hypot(b.x - a.x, b.y - a.y);
        if (off > 0.25) out.push_back(b);
    }
    out.push_back(in.back());
    return out;
}

// A lane's notes along its top: a mark at each one's time, its words beside
// it where they clear the words before, and its tooltip.
template <typename Px>
std::string laneNotes(const std::vector<LaneNote>& notes, double top, Px px) {
    constexpr double kNoteCharWidth = 6.0;  // an estimate for the 10 px words
    std::string svg;
    double wordsEnd = kLeft;
    for (const LaneNote& note : notes) {
        const double x = px(note.micros);
        const std::string words = note.text + (note.count > 1 ? " \xC3\x97" + formatDecimal(static_cast<double>(note.count), 0) : "");
        std::string title = formatSeconds(static_cast<double>(note.micros) / 1e6) + " s: " + note.detail;
        if (note.more > 0) title += "; and " + formatDecimal(static_cast<double>(note.more), 0) + " more notes after it";
        svg += "<g class=\"note\"><title>" + xmlText(title) + "</title>\n";
        svg += "<path d=\"M" + num(x - 4) + "," + num(top) + " L" + num(x + 4) + "," + num(top) + " L" + num(x) + "," +
               num(top + 6) + " Z\" fill=\"#b03a2e\"/>\n";
        const double width = kNoteCharWidth * static_cast<double>(words.size());
        const bool leftward = x + 6 + width > kLeft + kPlotWidth;
        const double from = leftward ? x - 6 - width : x + 6;
        if (from >= wordsEnd + 4) {
            // Below the line of a door open at 99, above the lane's middle.
            svg += text(leftward ? x - 6 : x + 6, top + 21,
                        std::string(leftward ? "text-anchor=\"end\" " : "") + "font-size=\"10\" fill=\"#b03a2e\"", words);
            wordsEnd = from + width;
        }
        svg += "</g>\n";
    }
    return svg;
}

}  // namespace

std::string renderDoorChart(const ChartData& data) {
    const double endSeconds = std::max(static_cast<double>(data.endMicros) / 1e6, 1.0);
    auto px = [&](long long micros) { return kLeft + kPlotWidth * (static_cast<double>(micros) / 1e6) / endSeconds; };

    // The strip has a row for each kind of event that happened, as high as
    // its labels need: each goes on the lowest line where it clears the
    // labels before it, or is left to the mark's tooltip.
    struct Placed {
        std::string label;
        int line = -1;
        bool leftward = false;  // ends at its mark, at the chart's right edge
    };
    std::vector<Placed> placed(data.events.size());
    bool present[kEventKindCount] = {};
    int lines[kEventKindCount] = {};
    long long marks[kEventKindCount] = {}, total[kEventKindCount] = {};
    for (const EventMark& m : data.events) {
        ++marks[static_cast<int>(m.kind)];
        total[static_cast<int>(m.kind)] += m.count;
    }
    double labelEnd[kEventKindCount][kLabelLines];
    for (auto& row : labelEnd)
        for (double& end : row) end = kLeft - 20;
    for (std::size_t i = 0; i < data.events.size(); ++i) {
        const EventMark& m = data.events[i];
        const int k = static_cast<int>(m.kind);
        const double x = px(m.micros);
        Placed& p = placed[i];
        p.label = markLabel(m);
        present[k] = true;
        if (marks[k] > kDenseRow) continue;
        const double width = kLabelCharWidth * static_cast<double>(p.label.size());
        p.leftward = x - 1 + width > kLeft + kPlotWidth;
        const double from = p.leftward ? x + 1 - width : x - 1;
        for (int l = 0; l < kLabelLines && p.line < 0; ++l) {
            if (from < labelEnd[k][l] + 6) continue;
            p.line = l;
            labelEnd[k][l] = from + width;
            lines[k] = std::max(lines[k], l + 1);
        }
    }
    double rowBottom[kEventKindCount] = {};
    double stripBottom = kTop;
    for (int k = 0; k < kEventKindCount; ++k) {
        if (!present[k]) continue;
        stripBottom += std::max(lines[k], 1) * kLabelLineHeight + kMarkHeight + 5;
        rowBottom[k] = stripBottom;
    }
    const double lanesTop = stripBottom + (stripBottom > kTop ? 12 : 0);
    auto laneTop = [&](int door) { return lanesTop + door * (kLaneHeight + kLaneGap); };
    const double lanesBottom = laneTop(doorCount() - 1) + kLaneHeight;
    const double height = lanesBottom + 58;

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(kWidth) + "\" height=\"" + num(height) +
           "\" viewBox=\"0 0 " + num(kWidth) + " " + num(height) +
           "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += text(kLeft + kPlotWidth / 2, 30, "class=\"title\" text-anchor=\"middle\" font-size=\"17\"",
                "Orvane doors over simulated time" + (data.mode.empty() ? "" : " (" + data.mode + ")"));

    // Time ticks, shared by every lane.
    const TimeUnit unit = unitFor(endSeconds);
    const double span = endSeconds / unit.seconds;
    const double step = niceStep(span, 10);
    std::vector<double> ticks;
    for (int i = 0; i * step <= span + 1e-9; ++i) ticks.push_back(i * step);
    auto tickX = [&](double t) { return kLeft + kPlotWidth * t / span; };

    // The lanes.
    for (int d = 0; d < doorCount(); ++d) {
        const std::vector<DoorPoint>& points = data.doors[d];
        int low = Orvane_DoorClosed, high = Orvane_DoorOpen;
        for (const DoorPoint& p : points) {
            low = std::min(low, p.value);
            high = std::max(high, p.value);
        }
        const double top = laneTop(d);
        auto py = [&](int v) {
            return top + kLanePad + (kLaneHeight - 2 * kLanePad) * (high - v) / static_cast<double>(high - low);
        };
        svg += "<g class=\"lane\" data-door=\"" + std::string(doorShortName(d)) + "\">\n";
        svg += "<rect x=\"" + num(kLeft) + "\" y=\"" + num(top) + "\" width=\"" + num(kPlotWidth) + "\" height=\"" +
               num(kLaneHeight) + "\" fill=\"#fafafa\" stroke=\"#999\"/>\n";
        for (double t : ticks) svg += line(tickX(t), top, tickX(t), top + kLaneHeight, "stroke=\"#e6e6e6\"");
        std::vector<int> levels = {Orvane_DoorClosed, Orvane_DoorOpen};
        if (low < Orvane_DoorClosed) levels.push_back(low);
        if (high > Orvane_DoorOpen) levels.push_back(high);
        for (int v : levels) {
            svg += line(kLeft, py(v), kLeft + kPlotWidth, py(v), "stroke=\"#dcdcdc\" stroke-dasharray=\"4 3\"");
            // A value just past an end is drawn but not numbered over the end's number.
            if (v != Orvane_DoorClosed && v != Orvane_DoorOpen &&
                std::min(std::fabs(py(v) - py(Orvane_DoorClosed)), std::fabs(py(v) - py(Orvane_DoorOpen))) < 10)
                continue;
            svg += text(kLeft - 6, py(v) + 3.5, "text-anchor=\"end\" font-size=\"10\" fill=\"#555\"",
                        formatDecimal(v, 0));
        }
        svg += text(kLeft - 30, top + kLaneHeight / 2 + 4.5, "class=\"door\" text-anchor=\"end\"", doorLabel(d));
        // Half-way up the lane, clear of a door resting at either end.
        if (static_cast<std::size_t>(d) < data.noTransitTime.size() && data.noTransitTime[d])
            svg += text(kLeft + 8, top + kLaneHeight / 2 + 4, "class=\"note\" font-size=\"11\" fill=\"#555\"",
                        "no transit time in the setup file: this door does not travel (one step at most)");

        // The value holds from one point to the next.
        std::vector<Point> line;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double x = px(points[i].micros);
            if (i > 0) line.push_back({x, py(points[i - 1].value)});
            line.push_back({x, py(points[i].value)});
        }
        line.push_back({px(data.endMicros), py(points.empty() ? 0 : points.back().value)});
        line = simplify(line);
        svg += "<polyline fill=\"none\" stroke=\"" + std::string(kDoorColours[static_cast<std::size_t>(d) % (sizeof kDoorColours / sizeof kDoorColours[0])]) +
               "\" stroke-width=\"1.6\" stroke-linejoin=\"round\" points=\"";
        for (std::size_t i = 0; i < line.size(); ++i) svg += (i ? " " : "") + num(line[i].x) + "," + num(line[i].y);
        svg += "\"/>\n";
        if (static_cast<std::size_t>(d) < data.notes.size()) svg += laneNotes(data.notes[d], top, px);
        svg += "</g>\n";
    }
    svg += text(18, (lanesTop + lanesBottom) / 2, "transform=\"rotate(-90 18 " + num((lanesTop + lanesBottom) / 2) +
                ")\" text-anchor=\"middle\"", "door position (steps: " + formatDecimal(Orvane_DoorClosed, 0) +
                " closed, " + formatDecimal(Orvane_DoorOpen, 0) + " open)");

    // The time axis under the lanes.
    for (double t : ticks) {
        svg += line(tickX(t), lanesBottom, tickX(t), lanesBottom + 5, "stroke=\"#333\"");
        svg += text(tickX(t), lanesBottom + 18, "text-anchor=\"middle\"", formatDecimal(t, 3));
    }
    svg += text(kLeft + kPlotWidth / 2, lanesBottom + 44, "class=\"axis\" text-anchor=\"middle\"",
                std::string("simulated time (") + unit.name + ")");

    // The events: marks along the bottom of their kind's row, labels above.
    if (stripBottom > kTop) {
        svg += "<g class=\"events\">\n";
        double rowTop = kTop;
        for (int k = 0; k < kEventKindCount; ++k) {
            if (!present[k]) continue;
            svg += line(kLeft, rowBottom[k], kLeft + kPlotWidth, rowBottom[k], "stroke=\"#d0d0d0\"");
            if (marks[k] > kDenseRow)
                svg += text(kLeft, rowBottom[k] - kMarkHeight - 3, "font-size=\"11\" fill=\"" + std::string(kKinds[k].colour) + "\"",
                            formatDecimal(static_cast<double>(total[k]), 0) + " " + kKinds[k].label);
            svg += text(kLeft - 10, (rowTop + rowBottom[k]) / 2 + 4,
                        "text-anchor=\"end\" font-size=\"11\" fill=\"" + std::string(kKinds[k].colour) + "\"",
                        kKinds[k].label);
            rowTop = rowBottom[k];
        }
        const bool guides = data.events.size() <= kGuideLimit;
        for (std::size_t i = 0; i < data.events.size(); ++i) {
            const EventMark& m = data.events[i];
            const Placed& p = placed[i];
            const int k = static_cast<int>(m.kind);
            const double x = px(m.micros);
            const double bottom = rowBottom[k];
            const std::string colour = kKinds[k].colour;
            svg += "<g class=\"event\" data-kind=\"" + std::string(kKinds[k].name) + "\"><title>" +
                   xmlText(formatSeconds(static_cast<double>(m.micros) / 1e6) + " s: " + markTitle(m)) + "</title>\n";
            svg += line(x, bottom - kMarkHeight, x, bottom, "stroke=\"" + colour + "\" stroke-width=\"2\"");
            if (guides)
                svg += line(x, stripBottom, x, lanesBottom,
                            "stroke=\"" + colour + "\" stroke-opacity=\"0.4\" stroke-dasharray=\"2 3\"");
            if (p.line >= 0)
                svg += text(p.leftward ? x + 1 : x - 1, bottom - kMarkHeight - 3 - p.line * kLabelLineHeight,
                            std::string(p.leftward ? "text-anchor=\"end\" " : "") + "font-size=\"11\" fill=\"" +
                                colour + "\"",
                            p.label);
            svg += "</g>\n";
        }
        svg += "</g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace orvane_sim
