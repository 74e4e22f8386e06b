// The viewer: one HTML file, nothing beside it and no network, that plays a
// scenario's trace with the doors moving in the sheet's three views, with a
// time slider and a play button. The page itself is viewer.html (built
// into orvane-sim); what it plays is data this writes into it: for each
// door its frames, the outlines, and for each group of its triangles their
// own coordinates with the transforms they take over the trace (each
// distinct one once), so that the page only multiplies and projects.
#ifndef ORVANE_OBJ_DOORVIEWER_H
#define ORVANE_OBJ_DOORVIEWER_H

#include <string>
#include <vector>

#include "ObjectSet.h"

namespace orvane_obj {

// The page before its data: viewer.html, as the build embeds it.
extern const char kViewerPage[];

// `frames`: the trace's moments in time order, the first at 0; `doors`
// the doors to show.
std::string renderViewer(const ObjectSet& objects, const std::vector<int>& doors, const std::vector<Moment>& frames,
                         long long endMicros, const std::string& about);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_DOORVIEWER_H
