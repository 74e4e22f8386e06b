// The door trace as CSV and as an SVG line chart, written by hand: the
// chart is a few dozen elements and one polyline a door.
#include "Chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "Sim.h"

namespace orvane_sim {

namespace {

const char* const kColours[7] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b", "#e377c2"};
const char* const kLabels[7] = {"missile door", "rocket door", "bomb door", "ramp door",
                                "door 1",       "door 2",      "door 3"};

std::string seconds6(long long micros) { return formatDecimal(static_cast<double>(micros) / 1e6, 6); }

bool save(const std::string& path, const std::string& text, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// A tick step of 1, 2 or 5 times a power of ten that gives about `count` ticks.
double niceStep(double range, int count) {
    const double raw = range / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return m * power;
    return 10.0 * power;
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
        const double off = length > 0 ? std::fabs(dx * (a.y - b.y) - dy * (a.x - b.x)) / length : 0.0;
        if (off > 0.25) out.push_back(b);
    }
    out.push_back(in.back());
    return out;
}

}  // namespace

bool writeDoorTrace(const std::string& path, const std::vector<DoorSample>& samples, std::string* error) {
    std::string text = "time_s";
    for (int d = 0; d < doorCount(); ++d) text += std::string(",") + doorDataRef(d);
    text += "\n";
    for (const DoorSample& s : samples) {
        text += seconds6(s.micros);
        for (int d = 0; d < doorCount(); ++d) text += "," + formatDecimal(s.values[d], 0);
        text += "\n";
    }
    return save(path, text, error);
}

bool writeDoorChart(const std::string& path, const std::vector<DoorSample>& samples, long long endMicros,
                    std::string* error) {
    const double width = 1000, height = 540;
    const double left = 80, right = 160, top = 50, bottom = 70;
    const double plotW = width - left - right, plotH = height - top - bottom;
    const double endSeconds = std::max(static_cast<double>(endMicros) / 1e6, 1.0);
    int low = 0, high = 99;
    for (const DoorSample& s : samples)
        for (int d = 0; d < doorCount(); ++d) {
            low = std::min(low, s.values[d]);
            high = std::max(high, s.values[d]);
        }
    const double yLow = low - 2, yHigh = high + 2;
    auto px = [&](double t) { return left + plotW * t / endSeconds; };
    auto py = [&](double v) { return top + plotH * (yHigh - v) / (yHigh - yLow); };
    auto num = [](double v) { return formatDecimal(v, 1); };

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
           "\" viewBox=\"0 0 " + num(width) + " " + num(height) + "\" font-family=\"sans-serif\" font-size=\"13\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text x=\"" + num(left + plotW / 2) +
           "\" y=\"28\" text-anchor=\"middle\" font-size=\"17\">Orvane doors: step value over simulated time</text>\n";

    // Grid and ticks.
    const double tStep = niceStep(endSeconds, 10);
    for (double t = 0; t <= endSeconds + 1e-9; t += tStep) {
        svg += "<line x1=\"" + num(px(t)) + "\" y1=\"" + num(top) + "\" x2=\"" + num(px(t)) + "\" y2=\"" +
               num(top + plotH) + "\" stroke=\"#e4e4e4\"/>\n";
        svg += "<text x=\"" + num(px(t)) + "\" y=\"" + num(top + plotH + 18) + "\" text-anchor=\"middle\">" +
               formatDecimal(t, 3) + "</text>\n";
    }
    for (int v : {0, 20, 40, 60, 80, 99}) {
        svg += "<line x1=\"" + num(left) + "\" y1=\"" + num(py(v)) + "\" x2=\"" + num(left + plotW) + "\" y2=\"" +
               num(py(v)) + "\" stroke=\"#e4e4e4\"/>\n";
        svg += "<text x=\"" + num(left - 8) + "\" y=\"" + num(py(v) + 4) + "\" text-anchor=\"end\">" +
               formatDecimal(v, 0) + "</text>\n";
    }
    svg += "<rect x=\"" + num(left) + "\" y=\"" + num(top) + "\" width=\"" + num(plotW) + "\" height=\"" + num(plotH) +
           "\" fill=\"none\" stroke=\"#333\"/>\n";
    svg += "<text x=\"" + num(left + plotW / 2) + "\" y=\"" + num(height - 22) +
           "\" text-anchor=\"middle\">simulated time (s)</text>\n";
    svg += "<text transform=\"translate(24 " + num(top + plotH / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">step value (0 closed, 99 open)</text>\n";

    // One line a door: its value holds from one sample to the next.
    for (int d = 0; d < doorCount(); ++d) {
        std::vector<Point> points;
        int previous = samples.empty() ? 0 : samples.front().values[d];
        for (const DoorSample& s : samples) {
            const double x = px(static_cast<double>(s.micros) / 1e6);
            if (points.empty() || s.values[d] != previous) {
                if (!points.empty()) points.push_back({x, py(previous)});
                points.push_back({x, py(s.values[d])});
                previous = s.values[d];
            }
        }
        points.push_back({px(endSeconds), py(previous)});
        points = simplify(points);
        svg += "<polyline fill=\"none\" stroke=\"" + std::string(kColours[d]) +
               "\" stroke-width=\"2\" stroke-opacity=\"0.85\" points=\"";
        for (std::size_t i = 0; i < points.size(); ++i)
            svg += (i ? " " : "") + num(points[i].x) + "," + num(points[i].y);
        svg += "\"/>\n";
    }

    // Legend.
    const double lx = left + plotW + 20;
    svg += "<text x=\"" + num(lx) + "\" y=\"" + num(top + 4) + "\" font-weight=\"bold\">door</text>\n";
    for (int d = 0; d < doorCount(); ++d) {
        const double ly = top + 26 + 22 * d;
        svg += "<line x1=\"" + num(lx) + "\" y1=\"" + num(ly - 4) + "\" x2=\"" + num(lx + 24) + "\" y2=\"" +
               num(ly - 4) + "\" stroke=\"" + kColours[d] + "\" stroke-width=\"3\"/>\n";
        svg += "<text x=\"" + num(lx + 32) + "\" y=\"" + num(ly) + "\">" + kLabels[d] + "</text>\n";
    }
    svg += "</svg>\n";
    return save(path, svg, error);
}

}  // namespace orvane_sim
