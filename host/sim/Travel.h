// How long a door really takes to open when X-Plane calls its step callback
// only at frames: measured on a door of its own, stepped by the plug-in's
// own step (its core's) and run by the host's flight-loop scheduler in frame
// mode, with no more of the host than that. For the check and the README's
// table.
#ifndef ORVANE_SIM_TRAVEL_H
#define ORVANE_SIM_TRAVEL_H

#include <string>
#include <vector>

#include "Chart.h"

namespace orvane_sim {

// Seconds from the door's first step to its last, opening from closed, at
// `fps` frames a second; < 0 when it never gets there (a transit time of 0,
// or no frame rate), kOpeningTooLongToMeasure when the opening would take
// more than a million frames (over four hours at 60 fps). With `points`,
// the door's value from its command to open (at 0) to its last step, at
// each frame it changed.
constexpr double kOpeningTooLongToMeasure = -2.0;
double measureOpening(float transitTime, double fps, std::vector<DoorPoint>* points = nullptr);

// The Markdown table of measured openings, transit times by frame rates.
std::string travelTable();

}  // namespace orvane_sim

#endif  // ORVANE_SIM_TRAVEL_H
