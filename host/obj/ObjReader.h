// Reads an OBJ8 object for the door preview: the records of ObjModel.h and
// every animation command, each kind X-Plane documents (nested blocks,
// rotations and translations with two values or key tables, loops, hide and
// show, the short forms, none / no_ref / no dataref, array elements,
// CMND=). Every other record is skipped by its name without a word.
//
// What X-Plane would show wrongly, or not at all, is a finding with its
// line and what to write instead; the object is still read. What makes an
// object unreadable (no OBJ8 header, a number that is not finite, a line,
// count or nesting far past any real object's) stops the reading with an
// error naming the line. Memory and time stay bounded by the limits below
// whatever the bytes.
#ifndef ORVANE_OBJ_OBJREADER_H
#define ORVANE_OBJ_OBJREADER_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ObjModel.h"

namespace orvane_obj {

// Far beyond the largest aircraft objects seen (2.9 MB, 30,000 vertices,
// animation blocks 6 deep).
constexpr std::size_t kMaxObjectBytes = 64u << 20;
constexpr long long kMaxVertices = 4000000;
constexpr long long kMaxIndices = 16000000;
constexpr int kMaxDepth = 64;
// Animation commands, keys and TRIS together.
constexpr long long kMaxRecords = 1000000;

struct ObjRead {
    bool ok = false;     // false: the object cannot be used, `error` says why
    int errorLine = 0;   // the line of the error; 0 for the file as a whole
    std::string error;
    ObjModel model;
    std::vector<Finding> findings;  // in line order
};

// `file` names the object in the findings.
ObjRead readObj(std::string_view bytes, const std::string& file);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_OBJREADER_H
