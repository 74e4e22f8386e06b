#include "ObjectSet.h"

#include <cmath>

#include "DoorMotion.h"
#include "DoorTable.h"

namespace orvane_obj {

namespace {

constexpr int kOpen = Orvane_DoorOpen;

}  // namespace

int doorOfDataRef(const std::string& name) {
    for (int d = 0; d < Orvane_DoorCount; ++d)
        if (name == Orvane_DoorTable[d].DataRef) return d;
    return -1;
}

bool triangleOf(const ObjModel& model, const Draw& draw, unsigned t, double out[3][3]) {
    const unsigned vertices = static_cast<unsigned>(model.vertexCount());
    for (int c = 0; c < 3; ++c) {
        const unsigned index = model.indices[draw.offset + 3 * t + static_cast<unsigned>(c)];
        if (index >= vertices) return false;
        for (int k = 0; k < 3; ++k) out[c][k] = model.vertices[3 * static_cast<std::size_t>(index) + static_cast<std::size_t>(k)];
    }
    return true;
}

void ObjectSet::add(LoadedObject object) {
    const ObjModel& m = object.model;
    object.sources.assign(m.dataRefs.size(), Source{});
    for (std::size_t i = 0; i < m.dataRefs.size(); ++i) {
        const DataRef& d = m.dataRefs[i];
        if (d.command || d.index >= 0) continue;
        const int door = doorOfDataRef(d.name);
        if (door >= 0) {
            object.sources[i] = Source{Source::Door, door};
            continue;
        }
        std::size_t slot = 0;
        while (slot < contextNames_.size() && contextNames_[slot] != d.name) ++slot;
        if (slot == contextNames_.size()) contextNames_.push_back(d.name);
        object.sources[i] = Source{Source::Context, static_cast<int>(slot)};
    }
    object.doorMask.assign(m.nodes.size(), 0u);
    for (std::size_t n = 1; n < m.nodes.size(); ++n) {
        const Step& step = m.steps[static_cast<std::size_t>(m.nodes[n].step)];
        unsigned mask = object.doorMask[static_cast<std::size_t>(m.nodes[n].parent)];
        if (step.dataRef >= 0) {
            const Source& s = object.sources[static_cast<std::size_t>(step.dataRef)];
            if (s.kind == Source::Door) mask |= 1u << s.index;
        }
        object.doorMask[n] = mask;
    }
    objects_.push_back(std::move(object));
}

Moment ObjectSet::closedMoment() const {
    Moment m;
    m.doors.assign(static_cast<std::size_t>(Orvane_DoorCount), 0);
    m.context.assign(contextNames_.size(), 0.0);
    return m;
}

bool ObjectSet::keyed(int door) const {
    for (const LoadedObject& o : objects_)
        for (const Step& s : o.model.steps)
            if (s.dataRef >= 0 && o.sources[static_cast<std::size_t>(s.dataRef)].kind == Source::Door &&
                o.sources[static_cast<std::size_t>(s.dataRef)].index == door)
                return true;
    return false;
}

bool ObjectSet::hasPart(int door) const {
    for (const LoadedObject& o : objects_)
        for (const Draw& d : o.model.draws)
            if ((o.doorMask[static_cast<std::size_t>(d.node)] >> door & 1u) && d.count >= 3) return true;
    return false;
}

std::vector<double> ObjectSet::values(const LoadedObject& object, const Moment& moment) const {
    std::vector<double> out(object.sources.size(), 0.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const Source& s = object.sources[i];
        if (s.kind == Source::Door) out[i] = moment.doors[static_cast<std::size_t>(s.index)];
        if (s.kind == Source::Context) out[i] = moment.context[static_cast<std::size_t>(s.index)];
    }
    return out;
}

namespace {

void placed(const Affine& a, const double in[3][3], Triangle* out) {
    for (int c = 0; c < 3; ++c) a.apply(in[c], out->v[c]);
}

}  // namespace

DoorGeometry ObjectSet::door(int door, const Moment& moment) const {
    DoorGeometry out;
    Pose pose;
    for (const LoadedObject& o : objects_) {
        evaluate(o.model, values(o, moment), &pose);
        for (const Draw& d : o.model.draws) {
            const std::size_t node = static_cast<std::size_t>(d.node);
            if (!(o.doorMask[node] >> door & 1u) || !pose.visible[node]) continue;
            const Affine a = o.placement * pose.transform[node];
            for (unsigned t = 0; t < d.count / 3; ++t) {
                double local[3][3];
                if (!triangleOf(o.model, d, t, local)) continue;
                Triangle tri;
                placed(a, local, &tri);
                (d.drawDisabled ? out.disabled : out.shown).push_back(tri);
            }
        }
        for (std::size_t n = 1; n < o.model.nodes.size(); ++n) {
            const Step& step = o.model.steps[static_cast<std::size_t>(o.model.nodes[n].step)];
            if (step.kind != Step::Rotate || step.dataRef < 0) continue;
            const Source& s = o.sources[static_cast<std::size_t>(step.dataRef)];
            if (s.kind != Source::Door || s.index != door || steadyOver(step, 0, kOpen)) continue;
            const Affine a = o.placement * pose.transform[static_cast<std::size_t>(o.model.nodes[n].parent)];
            Hinge h;
            const double origin[3] = {0, 0, 0};
            a.apply(origin, h.point);
            a.applyLinear(step.axis, h.axis);
            const double length = std::sqrt(h.axis[0] * h.axis[0] + h.axis[1] * h.axis[1] + h.axis[2] * h.axis[2]);
            if (!(length > 0.0)) continue;
            for (double& c : h.axis) c /= length;
            out.hinges.push_back(h);
        }
    }
    return out;
}

std::vector<double> ObjectSet::rest(int door, const Moment& moment) const {
    std::vector<double> out;
    Pose pose;
    for (const LoadedObject& o : objects_) {
        evaluate(o.model, values(o, moment), &pose);
        for (const Draw& d : o.model.draws) {
            const std::size_t node = static_cast<std::size_t>(d.node);
            if ((o.doorMask[node] >> door & 1u) || d.drawDisabled || !pose.visible[node]) continue;
            const Affine a = o.placement * pose.transform[node];
            for (unsigned t = 0; t < d.count / 3; ++t) {
                double local[3][3];
                if (!triangleOf(o.model, d, t, local)) continue;
                for (int c = 0; c < 3; ++c) {
                    double p[3];
                    a.apply(local[c], p);
                    out.insert(out.end(), p, p + 3);
                }
            }
        }
    }
    return out;
}

}  // namespace orvane_obj
