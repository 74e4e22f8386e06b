#include "ObjChecks.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "DoorMotion.h"
#include "DoorTable.h"
#include "Format.h"
#include "NearestName.h"

namespace orvane_obj {

using orvane_host::formatDecimal;
using orvane_host::formatInteger;

namespace {

constexpr int kClosed = Orvane_DoorClosed;
constexpr int kOpen = Orvane_DoorOpen;
// A hinge is far from its part when the part's nearest point is farther
// from the hinge line than the part is across, and more than this.
constexpr double kHingeSlack = 0.1;  // metres

std::string num(double v) { return formatDecimal(v, 6); }
std::string metres(double v) { return formatDecimal(v, 2) + " m"; }
std::string degrees(double v) { return formatDecimal(v, 1) + "\xC2\xB0"; }  // °

const char* commandName(const Step& s) {
    switch (s.kind) {
    case Step::Rotate: return s.table ? "ANIM_rotate_begin" : "ANIM_rotate";
    case Step::Translate: return s.table ? "ANIM_trans_begin" : "ANIM_trans";
    case Step::Hide: return "ANIM_hide";
    case Step::Show: return "ANIM_show";
    }
    return "";
}

// A two-value command as it would read with other values.
std::string twoValueLine(const Step& s, double v1, double v2, const std::string& dataRef) {
    std::string out = commandName(s);
    if (s.kind == Step::Rotate) {
        out += " " + num(s.axis[0]) + " " + num(s.axis[1]) + " " + num(s.axis[2]) + " " + num(s.keys[0].out[0]) + " " +
               num(s.keys[1].out[0]);
    } else {
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < 3; ++c) out += " " + num(s.keys[static_cast<std::size_t>(k)].out[c]);
    }
    return out + " " + num(v1) + " " + num(v2) + " " + dataRef;
}

std::string keyLine(const Step& s, const Key& k, double value) {
    std::string out = s.kind == Step::Rotate ? "ANIM_rotate_key " : "ANIM_trans_key ";
    out += num(value);
    for (int c = 0; c < (s.kind == Step::Rotate ? 1 : 3); ++c) out += " " + num(k.out[c]);
    return out;
}

// How far the step takes its part at a value, for people: "40°", or for a
// translation how far from where it is closed, "1.1 m".
std::string amount(const Step& s, double value) {
    if (s.kind == Step::Rotate) return degrees(keyedValue(s, 0, value));
    const double x = keyedValue(s, 0, value) - keyedValue(s, 0, kClosed), y = keyedValue(s, 1, value) - keyedValue(s, 1, kClosed),
                 z = keyedValue(s, 2, value) - keyedValue(s, 2, kClosed);
    return metres(std::sqrt(x * x + y * y + z * z));
}
const char* verb(const Step& s) { return s.kind == Step::Rotate ? "turns" : "moves"; }
// "the ramp door", "door 1": the door in a sentence.
std::string called(int door) { return Orvane_DoorTable[door].Called; }

double lowestKey(const Step& s) {
    double v = s.keys[0].value;
    for (const Key& k : s.keys) v = std::min(v, k.value);
    return v;
}
double highestKey(const Step& s) {
    double v = s.keys[0].value;
    for (const Key& k : s.keys) v = std::max(v, k.value);
    return v;
}

// Whether the keys' ends run on: the two keys at that end differ.
bool runsOnAtEnd(const Step& s, bool high) {
    if (s.keys.size() < 2) return false;
    const std::size_t n = s.keys.size();
    const Key& a = high ? s.keys[n - 2] : s.keys[0];
    const Key& b = high ? s.keys[n - 1] : s.keys[1];
    for (int c = 0; c < 3; ++c)
        if (std::fabs(a.out[c] - b.out[c]) > 1e-9) return true;
    return false;
}

class ObjectChecker {
public:
    ObjectChecker(const LoadedObject& o, std::vector<Finding>* out) : o_(o), m_(o.model), out_(*out) {}

    void run() {
        std::vector<bool> named(m_.dataRefs.size(), false);
        for (std::size_t n = 1; n < m_.nodes.size(); ++n) {
            const Step& s = m_.steps[static_cast<std::size_t>(m_.nodes[n].step)];
            anyDataRef(s);
            if (s.dataRef < 0) continue;
            const DataRef& d = m_.dataRefs[static_cast<std::size_t>(s.dataRef)];
            const DoorName name = classifyDataRef(d);
            if ((name.kind == DoorName::Unknown || name.kind == DoorName::IndexedDoor) &&
                !named[static_cast<std::size_t>(s.dataRef)]) {
                named[static_cast<std::size_t>(s.dataRef)] = true;
                misnamed(s, d, name);
            }
            if (name.kind != DoorName::Door) continue;
            if (s.kind == Step::Hide || s.kind == Step::Show) {
                reachable(s, name.door);
            } else {
                keys(s, name.door);
                if (s.kind == Step::Rotate) hinge(static_cast<int>(n), s, name.door);
            }
        }
    }

private:
    void find(int line, const std::string& text) { out_.push_back(Finding{o_.name, line, text}); }
    const char* dataRefOf(int door) const { return Orvane_DoorTable[door].DataRef; }

    void anyDataRef(const Step& s) {
        if (s.kind == Step::Rotate && s.axis[0] == 0.0 && s.axis[1] == 0.0 && s.axis[2] == 0.0) {
            bool turns = false;
            for (const Key& k : s.keys) turns = turns || k.out[0] != 0.0;
            if (turns)
                find(s.line, std::string(commandName(s)) + " turns about the axis 0 0 0, which is no direction: it turns "
                                                           "nothing; give the hinge line's direction, such as 1 0 0 "
                                                           "for a hinge across the aircraft");
        }
        if ((s.kind == Step::Hide || s.kind == Step::Show) && s.low > s.high)
            find(s.line, std::string(commandName(s)) + " " + num(s.low) + " " + num(s.high) +
                             ": the range is empty (its first value is above its second), so it never takes effect; "
                             "write the lower value first, " + commandName(s) + " " + num(s.high) + " " + num(s.low));
    }

    void misnamed(const Step& s, const DataRef& d, const DoorName& name) {
        if (name.kind == DoorName::IndexedDoor) {
            find(s.line, d.written + ": Orvane's door datarefs are single integers, not arrays, so the index [" +
                             formatInteger(d.index) + "] leaves X-Plane nothing to read and " + called(name.door) +
                             " shows shut; write " + dataRefOf(name.door));
            return;
        }
        std::string text = d.written +
                           " is none of Orvane's seven door datarefs: X-Plane finds no such dataref, reads 0 and says "
                           "nothing, so the part never moves; ";
        if (name.nearest) {
            text += std::string("write ") + name.nearest;
        } else {
            text += "write one of";
            for (int door = 0; door < Orvane_DoorCount; ++door)
                text += std::string(door == 0 ? " " : ", ") + dataRefOf(door);
        }
        find(s.line, text);
    }

    void keys(const Step& s, int door) {
        if (s.loop != 0.0)
            find(s.loopLine, "ANIM_keyframe_loop on " + std::string(dataRefOf(door)) + ": a door goes from 0 to 99 and "
                             "back, it never comes round again; remove the loop");
        if (s.keys.empty()) {
            find(s.line, std::string(commandName(s)) + " has no keys: give the closed position at 0 and the open one at 99");
            return;
        }
        if (steadyOver(s, kClosed, kOpen)) {
            find(s.line, std::string(commandName(s)) + " on " + dataRefOf(door) + " " +
                             (s.kind == Step::Rotate ? "turns " + amount(s, kClosed) : std::string("moves by one offset")) +
                             " at every value from 0 to 99: this part never moves with " + called(door) +
                             "; give the open position at 99 its own " + (s.kind == Step::Rotate ? "angle" : "offset"));
            return;
        }
        const double low = lowestKey(s), high = highestKey(s);
        if (low >= 0.0 && high <= 1.0 && high > low) {
            std::string fix;
            if (!s.table) {
                fix = "write " + twoValueLine(s, s.keys[0].value * kOpen, s.keys[1].value * kOpen, dataRefOf(door));
            } else {
                const Key& last = s.keys.back();
                fix = "write each key's value 99 times as large (" + keyLine(s, last, last.value * kOpen) + " for line " +
                      formatInteger(last.line) + ")";
            }
            find(s.line, std::string(commandName(s)) + " keys " + dataRefOf(door) + " from " + num(low) + " to " + num(high) +
                             ", as X-Plane's own doors run, but Orvane's run 0 to 99: X-Plane goes on past the last key, "
                             "so at 99 the part " + verb(s) + " " + amount(s, kOpen) + " where " + amount(s, high) +
                             " was meant; key the open position at 99: " + fix);
            return;
        }
        for (const Key& k : s.keys) {
            if (k.value >= kClosed && k.value <= kOpen) continue;
            const bool above = k.value > kOpen;
            find(k.line, "the key at " + num(k.value) + " lies " + (above ? "beyond 99" : "below 0") + ", where " +
                             dataRefOf(door) + " never goes, so its position is never reached" +
                             (above ? " (open, the door stops short of it)" : "") + "; key the " +
                             (above ? "open position at 99" : "closed position at 0"));
            return;
        }
        const bool runsHigh = high < kOpen && runsOnAtEnd(s, true);
        const bool runsLow = low > kClosed && runsOnAtEnd(s, false);
        if (!runsHigh && !runsLow) return;
        const double end = runsHigh ? high : low;
        const Key& endKey = runsHigh ? s.keys.back() : s.keys.front();
        std::string fix;
        if (s.table) {
            fix = "repeat the " + std::string(runsHigh ? "last" : "first") + " key's position at " +
                  (runsHigh ? "99" : "0") + " to stop it there: " + keyLine(s, endKey, runsHigh ? kOpen : kClosed);
        } else {
            fix = "give it the values 0 99 (" + twoValueLine(s, kClosed, kOpen, dataRefOf(door)) +
                  "), or write it as a key table that repeats the end position";
        }
        find(runsHigh ? s.keys.back().line : s.keys.front().line,
             "the keys " + std::string(runsHigh ? "end at " : "begin at ") + num(end) + ", but " + dataRefOf(door) +
                 (runsHigh ? " goes on to 99: past the last key X-Plane extrapolates, so the part goes on and " +
                                 std::string(verb(s)) + " " + amount(s, kOpen) + " at 99"
                           : " starts from 0: before the first key X-Plane extrapolates, so at 0 the closed part is " +
                                 std::string(s.kind == Step::Rotate ? "turned " : "moved ") + amount(s, kClosed) +
                                 (s.kind == Step::Rotate ? std::string() : " from the first key's position")) +
                 "; " + fix);
    }

    void reachable(const Step& s, int door) {
        if (s.low > s.high) return;  // empty: said for every dataref
        const double from = std::max<double>(std::ceil(s.low), kClosed), to = std::min<double>(std::floor(s.high), kOpen);
        if (from <= to) return;
        find(s.line, std::string(commandName(s)) + " " + num(s.low) + " " + num(s.high) + " on " + dataRefOf(door) +
                         ": the door's dataref holds the whole numbers 0 to 99, none of them in this range, so it never "
                         "takes effect; write a range of whole numbers, such as " + commandName(s) + " 99 99 for the "
                         "door fully open");
    }

    // The part a rotation turns: the triangles whose chain holds its node.
    void hinge(int node, const Step& s, int door) {
        Pose pose;
        std::vector<double> values(m_.dataRefs.size(), 0.0);
        evaluate(m_, values, &pose);
        const Affine& parent = pose.transform[static_cast<std::size_t>(m_.nodes[static_cast<std::size_t>(node)].parent)];
        double pivot[3], axis[3];
        const double origin[3] = {0, 0, 0};
        parent.apply(origin, pivot);
        parent.applyLinear(s.axis, axis);
        const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        if (!(length > 0.0)) return;
        for (double& c : axis) c /= length;
        double nearest = -1.0, low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
        bool any = false;
        for (const Draw& d : m_.draws) {
            int n = d.node;
            while (n > 0 && n != node) n = m_.nodes[static_cast<std::size_t>(n)].parent;
            if (n != node) continue;
            const Affine& a = pose.transform[static_cast<std::size_t>(d.node)];
            for (unsigned t = 0; t < d.count / 3; ++t) {
                double tri[3][3];
                if (!triangleOf(m_, d, t, tri)) continue;
                for (const auto& corner : tri) {
                    double p[3];
                    a.apply(corner, p);
                    const double r[3] = {p[0] - pivot[0], p[1] - pivot[1], p[2] - pivot[2]};
                    const double along = r[0] * axis[0] + r[1] * axis[1] + r[2] * axis[2];
                    const double off = std::sqrt(std::max(0.0, r[0] * r[0] + r[1] * r[1] + r[2] * r[2] - along * along));
                    nearest = any ? std::min(nearest, off) : off;
                    for (int c = 0; c < 3; ++c) {
                        low[c] = any ? std::min(low[c], p[c]) : p[c];
                        high[c] = any ? std::max(high[c], p[c]) : p[c];
                    }
                    any = true;
                }
            }
        }
        if (!any) return;
        const double across = std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                                        (high[2] - low[2]) * (high[2] - low[2]));
        if (nearest <= std::max(across, kHingeSlack)) return;
        const std::string where = "; the part lies within x " + formatDecimal(low[0], 2) + " to " + formatDecimal(high[0], 2) +
                                  ", y " + formatDecimal(low[1], 2) + " to " + formatDecimal(high[1], 2) + ", z " +
                                  formatDecimal(low[2], 2) + " to " + formatDecimal(high[2], 2);
        const bool atOrigin = std::fabs(pivot[0]) < 1e-9 && std::fabs(pivot[1]) < 1e-9 && std::fabs(pivot[2]) < 1e-9;
        if (atOrigin) {
            find(s.line, std::string(commandName(s)) + " turns " + called(door) +
                             " about a line through the object's origin (0, 0, 0), " + metres(nearest) +
                             " from the part it turns, which is " + metres(across) +
                             " across: it swings wide instead of about its hinge; put ANIM_trans to the hinge before it "
                             "and ANIM_trans back after it, as README's ramp does" + where);
        } else {
            find(s.line, std::string(commandName(s)) + " turns " + called(door) + " about a hinge through (" +
                             formatDecimal(pivot[0], 2) + ", " + formatDecimal(pivot[1], 2) + ", " + formatDecimal(pivot[2], 2) +
                             "), " + metres(nearest) + " from the part it turns, which is " + metres(across) +
                             " across: check the ANIM_trans around it, which should move the hinge line onto the origin "
                             "and back" + where);
        }
    }

    const LoadedObject& o_;
    const ObjModel& m_;
    std::vector<Finding>& out_;
};

}  // namespace

DoorName classifyDataRef(const DataRef& d) {
    DoorName out;
    if (d.command || d.none()) return out;
    const int door = doorOfDataRef(d.name);
    if (door >= 0) {
        out.kind = d.index >= 0 ? DoorName::IndexedDoor : DoorName::Door;
        out.door = door;
        return out;
    }
    const std::string folder = "kestrine/doors/";
    const bool inFolder = d.name.compare(0, folder.size(), folder) == 0;
    // Elsewhere, a name a few letters from a door's was meant for it; the
    // aircraft's own kestrine/... datarefs are none of Orvane's business.
    const int limit = inFolder ? static_cast<int>(d.name.size()) : 3;
    Orvane_NearestName look = Orvane_LookForNearestName(d.name.c_str(), limit);
    for (int i = 0; i < Orvane_DoorCount; ++i) Orvane_OfferName(look, Orvane_DoorTable[i].DataRef);
    if (!inFolder && look.Nearest == nullptr) return out;
    out.kind = DoorName::Unknown;
    out.nearest = look.Nearest;
    return out;
}

std::vector<Finding> checkObject(const LoadedObject& object) {
    std::vector<Finding> out;
    ObjectChecker(object, &out).run();
    std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
    return out;
}

std::vector<Finding> checkDoors(const ObjectSet& objects) {
    std::vector<Finding> out;
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        const Finding* first = nullptr;
        Finding f;
        bool visible = false;
        for (const LoadedObject& o : objects.objects()) {
            for (const Draw& d : o.model.draws) {
                if (!(o.doorMask[static_cast<std::size_t>(d.node)] >> door & 1u) || d.count < 3) continue;
                if (!d.drawDisabled) visible = true;
                if (!first) {
                    f = Finding{o.name, d.line, ""};
                    first = &f;
                }
            }
        }
        if (!first || visible) continue;
        f.text = "only draw-disabled triangles (after ATTR_draw_disable: click and camera surfaces) move with " +
                 called(door) + ", so the door you see stays shut; key the visible door's triangles on " +
                 Orvane_DoorTable[door].DataRef + " too";
        out.push_back(f);
    }
    return out;
}

}  // namespace orvane_obj
