#include "Views.h"

#include <algorithm>
#include <cmath>

#include "DoorMotion.h"

namespace orvane_obj {

const View kViews[kViewCount] = {
    {"side", "side, from the right", {0, 0, -1}, {0, 1, 0}},
    {"top", "top, from above", {1, 0, 0}, {0, 0, -1}},
    {"front", "front, from ahead", {-1, 0, 0}, {0, 1, 0}},
};

Point project(const View& view, const double p[3]) {
    return Point{view.right[0] * p[0] + view.right[1] * p[1] + view.right[2] * p[2],
                 view.up[0] * p[0] + view.up[1] * p[1] + view.up[2] * p[2]};
}

Point Frame::page(const View& view, const double p[3]) const {
    const Point v = project(view, p);
    return Point{left + width / 2 + scale * (v.x - centre.x), top + height / 2 - scale * (v.y - centre.y)};
}

void frameViews(const std::vector<double>& points, double cellWidth, double cellHeight, Frame frames[kViewCount]) {
    // A tenth of the cell stays free on each side.
    const double usableWidth = cellWidth * 0.8, usableHeight = cellHeight * 0.8;
    double scale = 0.0;
    Point low[kViewCount], high[kViewCount];
    for (int v = 0; v < kViewCount; ++v) {
        for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
            const Point p = project(kViews[v], &points[i]);
            if (i == 0) {
                low[v] = high[v] = p;
                continue;
            }
            low[v].x = std::min(low[v].x, p.x);
            low[v].y = std::min(low[v].y, p.y);
            high[v].x = std::max(high[v].x, p.x);
            high[v].y = std::max(high[v].y, p.y);
        }
        const double w = high[v].x - low[v].x, h = high[v].y - low[v].y;
        double fit = 0.0;
        if (w > 0.0) fit = usableWidth / w;
        if (h > 0.0) fit = fit > 0.0 ? std::min(fit, usableHeight / h) : usableHeight / h;
        if (fit > 0.0) scale = scale > 0.0 ? std::min(scale, fit) : fit;
    }
    // A part of no extent (a point, or nothing): a metre across the cell.
    if (!(scale > 0.0) || !std::isfinite(scale)) scale = usableWidth;
    for (int v = 0; v < kViewCount; ++v) {
        frames[v].width = cellWidth;
        frames[v].height = cellHeight;
        frames[v].scale = scale;
        frames[v].centre = Point{(low[v].x + high[v].x) / 2, (low[v].y + high[v].y) / 2};
    }
}

std::vector<double> doorExtent(const ObjectSet& objects, int door, const std::vector<Moment>& moments) {
    std::vector<Moment> all = moments;
    for (const int value : {static_cast<int>(Orvane_DoorClosed), static_cast<int>(Orvane_DoorOpen)}) {
        Moment m = moments.empty() ? objects.closedMoment() : moments.front();
        m.doors[static_cast<std::size_t>(door)] = value;
        all.push_back(m);
    }
    std::vector<double> points;
    for (const Moment& m : all) {
        const DoorGeometry g = objects.door(door, m);
        for (const auto* list : {&g.shown, &g.disabled})
            for (const Triangle& t : *list)
                for (const auto& corner : t.v) points.insert(points.end(), corner, corner + 3);
        for (const Hinge& h : g.hinges) points.insert(points.end(), h.point, h.point + 3);
    }
    return points;
}

void frameDoor(const ObjectSet& objects, int door, const std::vector<Moment>& moments, double cellWidth,
               double cellHeight, Frame frames[kViewCount]) {
    frameViews(doorExtent(objects, door, moments), cellWidth, cellHeight, frames);
}

std::vector<Point> convexHull(std::vector<Point> points) {
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    if (points.size() < 3) return points;
    auto cross = [](const Point& o, const Point& a, const Point& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<Point> hull(2 * points.size());
    std::size_t k = 0;
    for (const Point& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

}  // namespace orvane_obj
