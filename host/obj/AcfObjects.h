// The objects an aircraft attaches, from its .acf file: the text .acf of
// X-Plane 10 and later (a header of I or A, "1100 Version" or later and ACF,
// then one property a line, "P NAME VALUE"). Each attached object is the
// group of properties "_obja/N/..." (N from 0, in any order); what is read
// of each:
//
//   _v10_att_file_stl        the object's file, relative to the aircraft's
//                            objects/ folder (the rest of the line, '/'
//                            between folders)
//   _v10_att_x_acf_prt_ref   its offset from the aircraft's reference point,
//   _v10_att_y_acf_prt_ref   in feet, as Plane Maker works (+X right, +Y up,
//   _v10_att_z_acf_prt_ref   +Z aft)
//   _v10_att_psi_ref         its heading, pitch and roll, degrees
//   _v10_att_the_ref
//   _v10_att_phi_ref
//   _v10_att_part            -1 for the aircraft itself, else the moving part
//                            it rides on (a gear leg, a control surface)
//
// Every other property is skipped.
#ifndef ORVANE_OBJ_ACFOBJECTS_H
#define ORVANE_OBJ_ACFOBJECTS_H

#include <string>
#include <string_view>
#include <vector>

namespace orvane_obj {

constexpr double kMetresPerFoot = 0.3048;
// An airliner's .acf is some megabytes.
constexpr std::size_t kMaxAcfBytes = 128u << 20;
constexpr int kMaxAttachedObjects = 10000;

struct AttachedObject {
    int index = 0;           // N of _obja/N
    int line = 0;            // of its _v10_att_file_stl
    std::string file;        // relative to objects/, as written
    double offsetFeet[3] = {0.0, 0.0, 0.0};
    double psi = 0.0, theta = 0.0, phi = 0.0;
    int part = -1;
};

struct AcfObjects {
    bool ok = false;
    std::string error;  // why the file could not be read as a text .acf
    std::vector<AttachedObject> objects;  // by N; those without a file are left out
};

AcfObjects readAcfObjects(std::string_view bytes);

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_ACFOBJECTS_H
