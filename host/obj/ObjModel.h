// An X-Plane OBJ8 object as the door preview needs it: the vertices and the
// index table, the triangles of the first level of detail with the
// animation they sit in, and every animation command, each with the line
// it came from. What the preview does not need (normals, textures, lights,
// lines, manipulators) is not kept.
//
// The animation is a tree of transform nodes: node 0 is the object itself;
// each animation command makes a node below the one current where it
// stands, ANIM_begin remembers the current node and ANIM_end goes back to
// it. A TRIS draws with the node current at its line, so the commands of
// its chain act on its vertices from the last to the first, as X-Plane
// applies them.
#ifndef ORVANE_OBJ_OBJMODEL_H
#define ORVANE_OBJ_OBJMODEL_H

#include <string>
#include <vector>

namespace orvane_obj {

// A mistake in an object an author can act on: the file as the transcript
// names it, its line (0: the file as a whole), what is wrong and what to
// write instead.
struct Finding {
    std::string file;
    int line = 0;
    std::string text;
};

// What an animation is keyed on, as written after its numbers.
struct DataRef {
    std::string written;   // "kestrine/doors/ramp_door_transit", "sim/x[3]", "CMND=sim/y"; empty: none
    std::string name;      // without an array index or CMND=
    int index = -1;        // name[N]: N; -1 for no index
    bool command = false;  // CMND=: the state of a command, 0 or 1
    bool none() const { return written.empty(); }  // no dataref, "none" or "no_ref": a fixed transform
};

// One key of an animation: the dataref's value and the angle (degrees, in
// out[0]) or the offset (metres) there.
struct Key {
    double value = 0.0;
    double out[3] = {0.0, 0.0, 0.0};
    int line = 0;
};

struct Step {
    enum Kind : unsigned char { Rotate, Translate, Hide, Show };
    Kind kind = Rotate;
    int line = 0;
    int dataRef = -1;      // in ObjModel::dataRefs; -1 for none
    bool table = false;    // written as a key table (ANIM_rotate_begin, ANIM_trans_begin)
    double axis[3] = {0.0, 0.0, 0.0};  // Rotate: as written
    std::vector<Key> keys;             // Rotate, Translate; the two-number forms have two
    double low = 0.0, high = 0.0;      // Hide, Show: the range, inclusive
    double loop = 0.0;                 // ANIM_keyframe_loop; 0 for none
    int loopLine = 0;
};

struct Node {
    int parent = -1;
    int step = -1;  // in ObjModel::steps; -1 for the object's own node 0
    int depth = 0;  // ANIM_begin blocks around it
};

// A TRIS of the first level of detail.
struct Draw {
    int line = 0;
    int node = 0;
    unsigned offset = 0, count = 0;  // into the index table, clipped to it
    bool drawDisabled = false;       // between ATTR_draw_disable and ATTR_draw_enable
};

struct ObjModel {
    std::vector<float> vertices;    // x, y, z of each VT, metres
    std::vector<unsigned> indices;  // the index table (IDX, IDX10)
    std::vector<DataRef> dataRefs;  // each name once
    std::vector<Step> steps;
    std::vector<Node> nodes = std::vector<Node>(1);  // node 0, the object itself
    std::vector<Draw> draws;
    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
};

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_OBJMODEL_H
