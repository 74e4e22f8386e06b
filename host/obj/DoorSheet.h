// A door's sheet: the door in the three views (rows) at chosen moments
// (columns), as SVG written by hand. The moving part is shaded, its closed
// position outlined, each hinge axis drawn through its pivot (a circled
// cross where the view looks along it), the draw-disabled surfaces that
// move with it outlined apart. The rest of the objects is one faint outline
// a view, not every triangle, so that the sheet of a large object stays
// small; every view is framed on the moving part, at one scale.
//
// Each cell is a group that names its view, its moment and its frame
// (data-view, data-moment, data-frame="left top width height scale
// centre-x centre-y"), so that a test can find where a point of the
// aircraft lands on the page.
#ifndef ORVANE_OBJ_DOORSHEET_H
#define ORVANE_OBJ_DOORSHEET_H

#include <string>
#include <vector>

#include "ObjectSet.h"

namespace orvane_obj {

// The first line of every picture orvane-sim writes: a file that begins
// with anything else is not orvane-sim's to replace.
extern const char kPictureMark[];

struct SheetMoment {
    std::string label;  // "closed (0)", "2.500 s: ramp 43"
    Moment moment;
};

std::string renderDoorSheet(const ObjectSet& objects, int door, const std::vector<SheetMoment>& moments);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_DOORSHEET_H
