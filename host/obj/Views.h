// The three orthographic views of a door, shared by the sheet and the
// viewer: side (from the right, the nose to the right), top (from above,
// the nose up) and front (from ahead, the aircraft's right on the left).
// A frame maps one view of the aircraft's coordinates onto a cell of the
// page, at the scale all three views of a door share, centred on what
// moves.
#ifndef ORVANE_OBJ_VIEWS_H
#define ORVANE_OBJ_VIEWS_H

#include <vector>

#include "ObjectSet.h"

namespace orvane_obj {

struct View {
    const char* name;   // "side"
    const char* title;  // "side, from the right"
    double right[3];    // the aircraft's direction to the page's right
    double up[3];       // and up the page
};
constexpr int kViewCount = 3;
extern const View kViews[kViewCount];

struct Point {
    double x = 0.0, y = 0.0;
};

// A view's cell: the page's pixels across and down from its top left corner.
struct Frame {
    double left = 0.0, top = 0.0, width = 0.0, height = 0.0;
    double scale = 1.0;    // pixels a metre
    Point centre;          // the view's coordinates at the cell's centre
    Point page(const View& view, const double p[3]) const;
};

Point project(const View& view, const double p[3]);

// The frames of the three views for everything in `points` (x, y, z
// triples), in cells of the given size: one scale for all three, each view
// centred on its own extent, a margin around.
void frameViews(const std::vector<double>& points, double cellWidth, double cellHeight, Frame frames[kViewCount]);

// What a door's frames are set on: its moving part (drawn and draw-disabled)
// and its hinges' pivots at each of the moments, and closed and open.
std::vector<double> doorExtent(const ObjectSet& objects, int door, const std::vector<Moment>& moments);
void frameDoor(const ObjectSet& objects, int door, const std::vector<Moment>& moments, double cellWidth,
               double cellHeight, Frame frames[kViewCount]);

// The convex hull, counter-clockwise on the page, of points given as
// (x, y) pairs; duplicates and inner points dropped.
std::vector<Point> convexHull(std::vector<Point> points);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_VIEWS_H
