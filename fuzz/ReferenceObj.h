// A second reading of an OBJ8 object by the rules orvane-sim documents
// (docs/orvane-sim.md, "The aircraft's objects"), written from those rules
// and not from host/obj: plain line splitting, the C library's strtod, and
// each triangle's corners moved through its chain of animation commands
// one command at a time, the last first, instead of a tree of transforms.
// For small inputs: it keeps every chain whole.
#ifndef ORVANE_FUZZ_REFERENCEOBJ_H
#define ORVANE_FUZZ_REFERENCEOBJ_H

#include <functional>
#include <string>
#include <vector>

namespace orvane_fuzz {

struct RefTriangle {
    bool valid = false;    // every corner's index is a vertex
    double corner[3][3] = {};
    bool visible = true;
    double largest = 0;  // the largest magnitude on the corners' way through the chain
};

struct RefDraw {
    unsigned offset = 0, count = 0;  // clipped to the index table
    bool drawDisabled = false;
    std::vector<RefTriangle> triangles;
};

struct RefObject {
    bool ok = false;
    int errorLine = 0;
    // A number at the limit of a float, which the two readings may round
    // to either side: the input proves nothing.
    bool borderline = false;
    std::vector<RefDraw> draws;  // of the first level of detail
};

// `value` gives each dataref, by the name written after the numbers (empty
// for none), its value.
RefObject ReadObjectAsDocumented(const std::string& bytes, const std::function<double(const std::string&)>& value);

}  // namespace orvane_fuzz

#endif  // ORVANE_FUZZ_REFERENCEOBJ_H
