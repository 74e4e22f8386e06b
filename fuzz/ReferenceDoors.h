// The doors as the README and the step rules describe them, kept beside the
// plug-in's own by the fuzz targets and compared after every operation:
// each door's step value, moving flag, direction, toggle and the time it
// carries to its next step; the missile door's arming state; whether the
// watcher has heard that the aircraft is loaded.
//
// A key press or a toggle command reverses a door, open and close commands
// and the watcher choose a direction; a call of a door's step callback takes
// one step at the first call of a travel, and else as many steps as whole
// transit times have passed since the travel's previous step (a thousandth
// of a step counts as a whole one, at most 99, at least one), carrying the
// rest; every travel ends exactly at 0 or 99.
#ifndef ORVANE_FUZZ_REFERENCEDOORS_H
#define ORVANE_FUZZ_REFERENCEDOORS_H

#include <string>

#include "ReferenceSetup.h"

namespace orvane_fuzz {

struct ModelDoor {
    int position = 0;
    int moving = 0;
    int direction = 0;  // 0 opening, 1 closing
    int toggle = 0;     // 0: the next press opens
    double carry = -1.0;  // below 0: the travel has taken no step yet
    float transit = 0.0f;
};

class DoorModel {
public:
    ModelDoor doors[kDoors];
    int missileState = 2;  // 2 armable, 1 opening for the watcher, 0 opened for it
    bool planeLoaded = false;

    // XPluginStart, once the transit times are in `doors`.
    void start();
    void command(int door, bool open);
    void press(int door) { command(door, doors[door].toggle == 0); }
    // One poll of the weapons (CheckDataRefs).
    void watch(int missilesArmed, int rocketsArmed, int bombsArmed);
    // One call of the door's step callback, told `elapsed` seconds since its
    // last call. Where float rounding leaves the number of steps open by one,
    // the step value the plug-in's door shows after the same call decides;
    // false with `why` when no number of steps the rules allow gives it.
    bool step(int door, float elapsed, int observedPosition, std::string* why);
};

// The difference between the model's doors and the plug-in's, or empty.
std::string CompareDoors(const DoorModel& model);

}  // namespace orvane_fuzz

#endif  // ORVANE_FUZZ_REFERENCEDOORS_H
