// The mistakes an author makes in animating Orvane's doors, found in the
// objects alone, each a finding with its line and what to write instead:
//
// - on a door's dataref: keys written for 0..1 (X-Plane's own doors) where
//   Orvane's run 0..99; an end not clamped, where X-Plane extrapolates past
//   the last key; a key outside 0..99; a rotation about the object's origin
//   or about a hinge far from the part it turns; a part that never moves; a
//   loop; a hide or show range no whole value 0..99 reaches;
// - a kestrine/doors/... dataref (or one a letter or two from a door's) that
//   is none of the seven, with the nearest name; an array index on one;
// - on any dataref: a zero axis, an empty hide or show range;
// - for a door across all objects: only draw-disabled triangles move.
//
// Animations keyed on other datarefs (X-Plane's own doors and canopies run
// 0..1, loop and clamp as their authors wish) are not judged.
#ifndef ORVANE_OBJ_OBJCHECKS_H
#define ORVANE_OBJ_OBJCHECKS_H

#include <vector>

#include "ObjectSet.h"

namespace orvane_obj {

// The findings of one object, in line order.
std::vector<Finding> checkObject(const LoadedObject& object);
// The findings about each door over all the objects.
std::vector<Finding> checkDoors(const ObjectSet& objects);

// How a written dataref relates to Orvane's: a door's (exactly), a
// kestrine/... name meant for one (the nearest door dataref, if any is
// near), or another's.
struct DoorName {
    enum Kind { Door, IndexedDoor, Unknown, Other } kind = Other;
    int door = -1;               // Door, IndexedDoor
    const char* nearest = nullptr;  // Unknown: the door dataref most like it, if any
};
DoorName classifyDataRef(const DataRef& dataRef);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_OBJCHECKS_H
