// The objects of one preview, placed where the aircraft puts them, and
// what each door moves in them. A door's part is every TRIS whose chain of
// animation commands holds one keyed on the door's dataref; the rest of the
// objects is everything else. Datarefs read as the simulator has them at a
// moment: a door's as its value then, another int dataref as orvane-sim
// holds it then (its context slot), and what neither provides (an array
// element, a command, a float, a dataref nobody publishes) as 0, as X-Plane
// reads a dataref it does not find.
#ifndef ORVANE_OBJ_OBJECTSET_H
#define ORVANE_OBJ_OBJECTSET_H

#include <string>
#include <vector>

#include "Animation.h"
#include "ObjModel.h"

namespace orvane_obj {

struct Source {
    enum Kind { Zero, Door, Context } kind = Zero;
    int index = 0;  // the door, or the context slot
};

struct LoadedObject {
    std::string name;  // as the transcript names it
    Affine placement;
    ObjModel model;
    std::vector<Source> sources;     // by dataref
    std::vector<unsigned> doorMask;  // by node: the doors keyed along its chain, a bit each
};

// The simulator at one moment, as objects see it.
struct Moment {
    long long micros = 0;
    std::vector<int> doors;       // by door
    std::vector<double> context;  // by context slot
};

struct Triangle {
    double v[3][3];
};
struct Hinge {
    double point[3];
    double axis[3];  // a unit vector
};

// What moves with a door at a moment, in the aircraft's coordinates (metres).
struct DoorGeometry {
    std::vector<Triangle> shown;     // drawn and not hidden
    std::vector<Triangle> disabled;  // draw-disabled (click and camera surfaces), not hidden
    std::vector<Hinge> hinges;       // one for each rotation keyed on the door
};

// A door's dataref by its name: the door, or -1.
int doorOfDataRef(const std::string& name);

class ObjectSet {
public:
    // Resolves the object's datarefs and its doors' parts.
    void add(LoadedObject object);
    const std::vector<LoadedObject>& objects() const { return objects_; }
    bool empty() const { return objects_.empty(); }
    // The int datarefs other than the doors' that the objects read, by slot.
    const std::vector<std::string>& contextNames() const { return contextNames_; }
    // A moment with every door and dataref at 0.
    Moment closedMoment() const;
    // Whether a command of some object is keyed on the door, and whether
    // any of its TRIS (of the first level of detail) move with it.
    bool keyed(int door) const;
    bool hasPart(int door) const;
    // Each dataref's value for an object at a moment, by its index.
    std::vector<double> values(const LoadedObject& object, const Moment& moment) const;
    DoorGeometry door(int door, const Moment& moment) const;
    // The vertices of the triangles the door's part does not hold, drawn
    // and not hidden, in the aircraft's coordinates.
    std::vector<double> rest(int door, const Moment& moment) const;

private:
    std::vector<LoadedObject> objects_;
    std::vector<std::string> contextNames_;
};

// The three corners of a TRIS's triangle t, in the object's coordinates;
// false where an index is past the vertices.
bool triangleOf(const ObjModel& model, const Draw& draw, unsigned t, double out[3][3]);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_OBJECTSET_H
