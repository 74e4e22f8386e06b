// Where an object's parts are for given dataref values, as X-Plane animates
// them: each node's transform (its parent's, then its own command) and
// whether its geometry shows.
//
// - A rotation turns about its axis (made a unit vector; a zero axis turns
//   nothing) through the current origin, by the right-hand rule; a
//   translation moves by its offset.
// - The angle or offset is interpolated linearly between the two keys
//   around the value, and past the first or last key extrapolated from the
//   two keys at that end. A table of one key is a constant; two keys at the
//   same value give the first key's. Keys that do not ascend are read by
//   the same rule: the first pair, in file order, that holds the value from
//   below, else the pair at the end it lies beyond.
// - With ANIM_keyframe_loop L (L > 0) the value is taken modulo L, into
//   0 <= value < L, before the keys are read.
// - ANIM_hide and ANIM_show take effect when the value lies in their range,
//   ends included; along a chain the later command wins; hidden geometry
//   still moves.
#ifndef ORVANE_OBJ_ANIMATION_H
#define ORVANE_OBJ_ANIMATION_H

#include <vector>

#include "ObjModel.h"

namespace orvane_obj {

// An affine transform: three rows of a 3x3 linear part and a translation.
struct Affine {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    void apply(const double in[3], double out[3]) const;
    void applyLinear(const double in[3], double out[3]) const;
};
Affine operator*(const Affine& a, const Affine& b);
// Heading (psi), pitch (theta) and roll (phi) in degrees, then an offset in
// metres: how an aircraft places an object it attaches.
Affine placement(const double offset[3], double psi, double theta, double phi);
Affine rotation(const double axis[3], double degrees);
Affine translation(const double offset[3]);

// The angle (component 0) or offset component a step's keys give at `value`.
double keyedValue(const Step& step, int component, double value);
// Whether ANIM_hide or ANIM_show takes effect at `value`.
bool inRange(const Step& step, double value);
// A step's own transform at `value` (identity for hide and show).
Affine stepTransform(const Step& step, double value);
// Whether a rotation's angle or a translation's offset is the same at every
// whole value from `low` to `high`: a door's integer values.
bool steadyOver(const Step& step, int low, int high);

struct Pose {
    std::vector<Affine> transform;       // by node
    std::vector<unsigned char> visible;  // by node
};
// `values`: each dataref's value, by its index in model.dataRefs.
void evaluate(const ObjModel& model, const std::vector<double>& values, Pose* pose);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_ANIMATION_H
