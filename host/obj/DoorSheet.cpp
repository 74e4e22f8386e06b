#include "DoorSheet.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "DoorMotion.h"
#include "DoorTable.h"
#include "Format.h"
#include "Views.h"
#include "XmlText.h"

namespace orvane_obj {

const char kPictureMark[] = "<!-- made by orvane-sim";

namespace {

using orvane_host::formatDecimal;
using orvane_host::formatInteger;

// Layout, in pixels.
constexpr double kCellWidth = 300;
constexpr double kCellHeight = 220;
constexpr double kGap = 12;
constexpr double kLeft = 96;   // the views' names
constexpr double kTop = 74;    // the title and the moments' labels
constexpr double kLegend = 46;
constexpr double kLeastWidth = 880;  // the legend's
constexpr double kCharWidth = 6.6;   // an estimate for the 12 px text
// A triangle the view sees edge-on covers less than this (square pixels).
constexpr double kEdgeOnArea = 0.5;
// More triangles than this in a cell are drawn as the pixels they cover.
constexpr std::size_t kMeshLimit = 1500;

const char kMoving[] = "#2f6fd0";
const char kMovingEdge[] = "#24569f";
const char kDisabled[] = "#e08a00";
const char kClosedOutline[] = "#202020";
const char kRest[] = "#ececec";
const char kRestEdge[] = "#c4c4c4";
const char kHinge[] = "#d0202a";

std::string num(double v) { return formatDecimal(v, 1); }

std::string polygon(const std::vector<Point>& hull, const std::string& attributes) {
    if (hull.size() < 2) return "";
    std::string points;
    for (const Point& p : hull) points += (points.empty() ? "" : " ") + num(p.x) + "," + num(p.y);
    return "<polygon points=\"" + points + "\" " + attributes + "/>\n";
}

std::vector<Point> hullOf(const std::vector<Triangle>& triangles, const View& view, const Frame& frame) {
    std::vector<Point> points;
    points.reserve(triangles.size() * 3);
    for (const Triangle& t : triangles)
        for (const auto& corner : t.v) points.push_back(frame.page(view, corner));
    return convexHull(points);
}

// The longest side of a triangle, which stands for it seen edge-on.
std::pair<Point, Point> longestSide(const Point& a, const Point& b, const Point& c) {
    const double ab = std::hypot(b.x - a.x, b.y - a.y), bc = std::hypot(c.x - b.x, c.y - b.y), ca = std::hypot(a.x - c.x, a.y - c.y);
    if (ab >= bc && ab >= ca) return {a, b};
    return bc >= ca ? std::make_pair(b, c) : std::make_pair(c, a);
}

// The cell's pixels the triangles cover (a pixel whose centre a triangle
// holds, and every pixel along an edge-on one), as runs of a row.
std::string coverage(const std::vector<Triangle>& list, const View& view, const Frame& frame) {
    const int width = static_cast<int>(frame.width), height = static_cast<int>(frame.height);
    std::vector<unsigned char> covered(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    auto mark = [&](double x, double y) {
        const int px = static_cast<int>(std::floor(x - frame.left)), py = static_cast<int>(std::floor(y - frame.top));
        if (px >= 0 && py >= 0 && px < width && py < height) covered[static_cast<std::size_t>(py) * width + px] = 1;
    };
    for (const Triangle& t : list) {
        Point a = frame.page(view, t.v[0]), b = frame.page(view, t.v[1]), c = frame.page(view, t.v[2]);
        const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(twice) / 2 < kEdgeOnArea) {
            const auto side = longestSide(a, b, c);
            const double length = std::hypot(side.second.x - side.first.x, side.second.y - side.first.y);
            const int steps = static_cast<int>(std::min(length * 2, 4.0 * (width + height))) + 1;
            // Two pixels wide, as a line is drawn.
            for (int i = 0; i <= steps; ++i) {
                const double x = side.first.x + (side.second.x - side.first.x) * i / steps,
                             y = side.first.y + (side.second.y - side.first.y) * i / steps;
                mark(x - 0.5, y - 0.5);
                mark(x + 0.5, y - 0.5);
                mark(x - 0.5, y + 0.5);
                mark(x + 0.5, y + 0.5);
            }
            continue;
        }
        if (twice < 0) std::swap(b, c);
        const double left = std::max(std::min({a.x, b.x, c.x}), frame.left), right = std::min(std::max({a.x, b.x, c.x}), frame.left + width);
        const double top = std::max(std::min({a.y, b.y, c.y}), frame.top), bottom = std::min(std::max({a.y, b.y, c.y}), frame.top + height);
        for (double y = std::floor(top - frame.top) + 0.5 + frame.top; y < bottom; y += 1)
            for (double x = std::floor(left - frame.left) + 0.5 + frame.left; x < right; x += 1) {
                const double e1 = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
                const double e2 = (c.x - b.x) * (y - b.y) - (c.y - b.y) * (x - b.x);
                const double e3 = (a.x - c.x) * (y - c.y) - (a.y - c.y) * (x - c.x);
                if (e1 >= 0 && e2 >= 0 && e3 >= 0) mark(x, y);
            }
    }
    std::string d;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            if (!covered[static_cast<std::size_t>(y) * width + x]) {
                ++x;
                continue;
            }
            int run = 0;
            while (x + run < width && covered[static_cast<std::size_t>(y) * width + x + run]) ++run;
            d += "M" + num(frame.left + x) + " " + num(frame.top + y) + "h" + formatInteger(run) + "v1h-" + formatInteger(run) + "z";
            x += run;
        }
    }
    if (d.empty()) return "";
    return "<path class=\"moving covered\" d=\"" + d + "\" fill=\"" + kMoving + "\"/>\n";
}

// The triangles filled, all wound the same way on the page so that the
// two faces of a panel never cancel out; those the view sees edge-on (a
// thin panel from its side) as lines, so that the part still shows there.
// A part of more triangles than a cell can show apart is drawn as the
// pixels it covers instead, a run a row: its file stays the size of the
// cell, whatever the part's.
std::string triangles(const std::vector<Triangle>& list, const View& view, const Frame& frame) {
    if (list.size() > kMeshLimit) return coverage(list, view, frame);
    std::string faces, edges;
    for (const Triangle& t : list) {
        Point a = frame.page(view, t.v[0]), b = frame.page(view, t.v[1]), c = frame.page(view, t.v[2]);
        const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(twice) / 2 < kEdgeOnArea) {
            const auto side = longestSide(a, b, c);
            if (std::hypot(side.second.x - side.first.x, side.second.y - side.first.y) < 0.5) continue;
            edges += "M" + num(side.first.x) + " " + num(side.first.y) + "L" + num(side.second.x) + " " + num(side.second.y);
            continue;
        }
        if (twice < 0) std::swap(b, c);
        faces += "M" + num(a.x) + " " + num(a.y) + " " + num(b.x) + " " + num(b.y) + " " + num(c.x) + " " + num(c.y) + "Z";
    }
    std::string out;
    if (!faces.empty())
        out += "<path class=\"moving\" d=\"" + faces + "\" fill=\"" + kMoving + "\" stroke=\"" + kMovingEdge +
               "\" stroke-width=\"0.4\" stroke-linejoin=\"round\"/>\n";
    if (!edges.empty())
        out += "<path class=\"moving edge-on\" d=\"" + edges + "\" fill=\"none\" stroke=\"" + kMoving +
               "\" stroke-width=\"2.5\" stroke-linecap=\"round\"/>\n";
    return out;
}

// The hinge line across the cell, or a circled cross where the view looks along it.
std::string hinge(const Hinge& h, const View& view, const Frame& frame) {
    const Point p = frame.page(view, h.point);
    const double dx = view.right[0] * h.axis[0] + view.right[1] * h.axis[1] + view.right[2] * h.axis[2];
    const double dy = -(view.up[0] * h.axis[0] + view.up[1] * h.axis[1] + view.up[2] * h.axis[2]);
    const double length = std::sqrt(dx * dx + dy * dy);
    const std::string stroke = std::string("stroke=\"") + kHinge + "\" stroke-width=\"1.5\" fill=\"none\"";
    if (length < 0.2) {
        return "<g class=\"hinge\"><circle cx=\"" + num(p.x) + "\" cy=\"" + num(p.y) + "\" r=\"5\" " + stroke +
               "/><path d=\"M" + num(p.x - 3.5) + " " + num(p.y - 3.5) + "L" + num(p.x + 3.5) + " " + num(p.y + 3.5) + "M" +
               num(p.x - 3.5) + " " + num(p.y + 3.5) + "L" + num(p.x + 3.5) + " " + num(p.y - 3.5) + "\" " + stroke +
               "/></g>\n";
    }
    const double reach = frame.width + frame.height;
    const double ux = dx / length * reach, uy = dy / length * reach;
    return "<line class=\"hinge\" x1=\"" + num(p.x - ux) + "\" y1=\"" + num(p.y - uy) + "\" x2=\"" + num(p.x + ux) +
           "\" y2=\"" + num(p.y + uy) + "\" " + stroke + " stroke-dasharray=\"9 3 2 3\"/>\n";
}

std::string text(double x, double y, const std::string& attributes, const std::string& content) {
    return "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" " + attributes + ">" + xmlText(content) + "</text>\n";
}

}  // namespace

std::string renderDoorSheet(const ObjectSet& objects, int door, const std::vector<SheetMoment>& moments) {
    std::vector<Moment> at;
    for (const SheetMoment& m : moments) at.push_back(m.moment);
    Frame frames[kViewCount];
    frameDoor(objects, door, at, kCellWidth, kCellHeight, frames);

    const double columns = static_cast<double>(moments.size());
    const double width = std::max(kLeft + columns * (kCellWidth + kGap) + kGap, kLeastWidth);
    const double height = kTop + kViewCount * (kCellHeight + kGap) + kLegend;
    std::string svg = std::string(kPictureMark) + ": the sheet of " + Orvane_DoorTable[door].Label + " -->\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) + "\" height=\"" + num(height) +
           "\" viewBox=\"0 0 " + num(width) + " " + num(height) +
           "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    std::string title = std::string(Orvane_DoorTable[door].Label) + ", keyed on " + Orvane_DoorTable[door].DataRef;
    title[0] = static_cast<char>(title[0] - 'a' + 'A');
    svg += text(kLeft, 26, "font-size=\"17\" font-weight=\"bold\"", title);
    // The objects' names, as many as the line holds.
    const std::string scale = "; 1 m = " + formatDecimal(frames[0].scale, 1) + " px";
    const std::size_t room = static_cast<std::size_t>((width - kLeft - 10) / kCharWidth);
    std::string names;
    const auto& list = objects.objects();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string more = " and " + formatInteger(static_cast<long long>(list.size() - i)) + " more";
        const std::string next = (names.empty() ? "" : ", ") + list[i].name;
        if (i > 0 && names.size() + next.size() + (i + 1 < list.size() ? more.size() : 0) + scale.size() + 9 > room) {
            names += more;
            break;
        }
        names += next;
    }
    svg += text(kLeft, 44, "fill=\"#555555\"", "objects: " + names + scale);

    for (std::size_t c = 0; c < moments.size(); ++c) {
        const double left = kLeft + kGap + static_cast<double>(c) * (kCellWidth + kGap);
        svg += text(left + kCellWidth / 2, kTop - 10, "text-anchor=\"middle\" font-weight=\"bold\"", moments[c].label);
        const Moment& now = moments[c].moment;
        Moment closed = now;
        closed.doors[static_cast<std::size_t>(door)] = Orvane_DoorClosed;
        const DoorGeometry part = objects.door(door, now);
        const DoorGeometry shut = objects.door(door, closed);
        const std::vector<double> rest = objects.rest(door, now);
        for (int v = 0; v < kViewCount; ++v) {
            const View& view = kViews[v];
            Frame f = frames[v];
            f.left = left;
            f.top = kTop + v * (kCellHeight + kGap);
            if (c == 0)
                svg += text(kLeft - 4, f.top + kCellHeight / 2, "text-anchor=\"end\" font-weight=\"bold\"", view.name) +
                       text(kLeft - 4, f.top + kCellHeight / 2 + 15, "text-anchor=\"end\" fill=\"#555555\" font-size=\"10\"",
                            std::string(view.title).substr(std::string(view.title).find(',') + 2));
            const std::string clip = "cell-" + formatInteger(static_cast<long long>(c)) + "-" + view.name;
            svg += "<clipPath id=\"" + clip + "\"><rect x=\"" + num(f.left) + "\" y=\"" + num(f.top) + "\" width=\"" +
                   num(f.width) + "\" height=\"" + num(f.height) + "\"/></clipPath>\n";
            svg += "<g class=\"view\" data-view=\"" + std::string(view.name) + "\" data-moment=\"" +
                   formatInteger(static_cast<long long>(c)) + "\" data-frame=\"" + num(f.left) + " " + num(f.top) + " " +
                   num(f.width) + " " + num(f.height) + " " + formatDecimal(f.scale, 6) + " " +
                   formatDecimal(f.centre.x, 6) + " " + formatDecimal(f.centre.y, 6) + "\" clip-path=\"url(#" + clip +
                   ")\">\n";
            svg += "<rect x=\"" + num(f.left) + "\" y=\"" + num(f.top) + "\" width=\"" + num(f.width) + "\" height=\"" +
                   num(f.height) + "\" fill=\"#fbfbfb\" stroke=\"#999999\"/>\n";
            std::vector<Point> restPoints;
            restPoints.reserve(rest.size() / 3);
            for (std::size_t i = 0; i + 2 < rest.size(); i += 3) restPoints.push_back(f.page(view, &rest[i]));
            svg += polygon(convexHull(std::move(restPoints)),
                           std::string("class=\"rest\" fill=\"") + kRest + "\" stroke=\"" + kRestEdge + "\"");
            svg += polygon(hullOf(part.disabled, view, f), std::string("class=\"disabled\" fill=\"") + kDisabled +
                                                               "\" fill-opacity=\"0.15\" stroke=\"" + kDisabled +
                                                               "\" stroke-width=\"1.2\" stroke-dasharray=\"2 2\"");
            svg += triangles(part.shown, view, f);
            svg += polygon(hullOf(shut.shown.empty() ? shut.disabled : shut.shown, view, f),
                           std::string("class=\"closed\" fill=\"none\" stroke=\"") + kClosedOutline +
                               "\" stroke-width=\"1.2\" stroke-dasharray=\"5 3\"");
            for (const Hinge& h : part.hinges) svg += hinge(h, view, f);
            svg += "</g>\n";
        }
    }

    // The legend.
    const double y = height - kLegend + 22;
    double x = kLeft + kGap;
    auto swatch = [&](const std::string& shape, const std::string& label) {
        svg += shape + text(x + 24, y + 4, "", label);
        x += 34 + kCharWidth * static_cast<double>(label.size());
    };
    swatch("<rect x=\"" + num(x) + "\" y=\"" + num(y - 6) + "\" width=\"18\" height=\"12\" fill=\"" + kMoving + "\"/>",
           "moving part");
    swatch("<rect x=\"" + num(x) + "\" y=\"" + num(y - 6) + "\" width=\"18\" height=\"12\" fill=\"none\" stroke=\"" +
               kClosedOutline + "\" stroke-dasharray=\"5 3\"/>",
           "closed position");
    swatch("<line x1=\"" + num(x) + "\" y1=\"" + num(y) + "\" x2=\"" + num(x + 18) + "\" y2=\"" + num(y) + "\" stroke=\"" +
               kHinge + "\" stroke-width=\"1.5\" stroke-dasharray=\"9 3 2 3\"/>",
           "hinge axis");
    swatch("<rect x=\"" + num(x) + "\" y=\"" + num(y - 6) + "\" width=\"18\" height=\"12\" fill=\"" + kDisabled +
               "\" fill-opacity=\"0.15\" stroke=\"" + kDisabled + "\" stroke-dasharray=\"2 2\"/>",
           "draw-disabled (click, camera)");
    swatch("<rect x=\"" + num(x) + "\" y=\"" + num(y - 6) + "\" width=\"18\" height=\"12\" fill=\"" + kRest + "\" stroke=\"" +
               kRestEdge + "\"/>",
           "rest of the objects");
    return svg + "</svg>\n";
}

}  // namespace orvane_obj
