// Arbitrary bytes as an aircraft's OBJ8 object, read by orvane-sim's reader
// (host/obj) and by a second reading of the documented rules
// (ReferenceObj.h). The two must agree: whether the object can be read
// and, if not, at which line; and if so, each TRIS of the first level of
// detail (its range, its draw-disabled state) and, at three sets of
// dataref values, each of its triangles: whether it has its corners, where
// they are and whether it shows. Then the checks and a door sheet run on
// what was read, which must do so within the sanitizers' rules.

#include <cmath>
#include <cstdint>
#include <string>

#include "Animation.h"
#include "DoorSheet.h"
#include "FuzzFail.h"
#include "ObjChecks.h"
#include "ObjReader.h"
#include "ObjectSet.h"
#include "ReferenceObj.h"

using orvane_fuzz::Fail;

namespace {

// A dataref's value in trial `trial`, from its name: the values a door and
// X-Plane's datarefs take, and some beyond them; none reads 0.
double valueOf(const std::string& name, int trial) {
    if (name.empty()) return 0.0;
    static const double kValues[] = {0, 1, 50, 99, -3.5, 123.25, 0.5, 360, 20, 1e6};
    std::uint32_t h = 2166136261u;
    for (const char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return kValues[(h + static_cast<std::uint32_t>(trial) * 7u) % (sizeof kValues / sizeof kValues[0])];
}

bool near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-7 * (1.0 + scale); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const orvane_obj::ObjRead read = orvane_obj::readObj(bytes, "fuzz.obj");
    for (int trial = 0; trial < 3; ++trial) {
        const orvane_fuzz::RefObject ref =
            orvane_fuzz::ReadObjectAsDocumented(bytes, [trial](const std::string& name) { return valueOf(name, trial); });
        if (ref.borderline) return 0;
        if (ref.ok != read.ok)
            Fail("the reader says %s (line %d: %s), the documented rules %s (line %d)", read.ok ? "read" : "unreadable",
                 read.errorLine, read.error.c_str(), ref.ok ? "read" : "unreadable", ref.errorLine);
        if (!read.ok) {
            if (ref.errorLine != read.errorLine)
                Fail("the reader stops at line %d (%s), the documented rules at %d", read.errorLine, read.error.c_str(),
                     ref.errorLine);
            return 0;
        }
        const orvane_obj::ObjModel& m = read.model;
        if (ref.draws.size() != m.draws.size())
            Fail("%zu TRIS read, %zu by the documented rules", m.draws.size(), ref.draws.size());
        std::vector<double> values;
        for (const orvane_obj::DataRef& d : m.dataRefs) values.push_back(valueOf(d.written, trial));
        orvane_obj::Pose pose;
        orvane_obj::evaluate(m, values, &pose);
        for (std::size_t i = 0; i < m.draws.size(); ++i) {
            const orvane_obj::Draw& d = m.draws[i];
            const orvane_fuzz::RefDraw& r = ref.draws[i];
            if (d.offset != r.offset || d.count != r.count || d.drawDisabled != r.drawDisabled)
                Fail("TRIS %zu (line %d): %u %u%s read, %u %u%s by the documented rules", i, d.line, d.offset, d.count,
                     d.drawDisabled ? " draw-disabled" : "", r.offset, r.count, r.drawDisabled ? " draw-disabled" : "");
            const std::size_t node = static_cast<std::size_t>(d.node);
            for (unsigned t = 0; t < d.count / 3; ++t) {
                const orvane_fuzz::RefTriangle& rt = r.triangles[t];
                double local[3][3];
                const bool valid = orvane_obj::triangleOf(m, d, t, local);
                if (valid != rt.valid) Fail("TRIS line %d, triangle %u: %s read, %s by the documented rules", d.line, t,
                                            valid ? "whole" : "not whole", rt.valid ? "whole" : "not whole");
                if (!valid) continue;
                if ((pose.visible[node] != 0) != rt.visible)
                    Fail("TRIS line %d, trial %d: %s read, %s by the documented rules", d.line, trial,
                         pose.visible[node] ? "shown" : "hidden", rt.visible ? "shown" : "hidden");
                // Past this, rounding differs with the order of the products.
                if (!(rt.largest < 1e9)) continue;
                for (int c = 0; c < 3; ++c) {
                    double p[3];
                    pose.transform[node].apply(local[c], p);
                    for (int k = 0; k < 3; ++k)
                        if (!near(p[k], rt.corner[c][k], rt.largest))
                            Fail("TRIS line %d, triangle %u, corner %d, trial %d: coordinate %d is %.17g read, %.17g by "
                                 "the documented rules", d.line, t, c, trial, k, p[k], rt.corner[c][k]);
                }
            }
        }
    }

    // The checks and the pictures on what was read.
    orvane_obj::ObjectSet objects;
    orvane_obj::LoadedObject object;
    object.name = "fuzz.obj";
    object.model = read.model;
    objects.add(object);
    orvane_obj::checkObject(objects.objects().front());
    orvane_obj::checkDoors(objects);
    for (int door = 0; door < 7; ++door) {
        if (!objects.hasPart(door)) continue;
        orvane_obj::Moment open = objects.closedMoment();
        open.doors[static_cast<std::size_t>(door)] = 99;
        orvane_obj::renderDoorSheet(objects, door, {{"closed", objects.closedMoment()}, {"open", open}});
    }
    return 0;
}
