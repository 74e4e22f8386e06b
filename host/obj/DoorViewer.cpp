#include "DoorViewer.h"

#include <map>

#include "DoorMotion.h"
#include "DoorTable.h"
#include "Format.h"
#include "Views.h"

namespace orvane_obj {

namespace {

using orvane_host::formatDecimal;

constexpr double kCellWidth = 300;
constexpr double kCellHeight = 220;

std::string json(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
            // Never "</script>" inside the page's script element.
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string numbers(const double* v, int count, int decimals) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) out += (i ? "," : "") + formatDecimal(v[i], decimals);
    return out + "]";
}

std::string hullOnPage(const std::vector<Point>& hull) {
    std::string out = "[";
    for (std::size_t i = 0; i < hull.size(); ++i)
        out += (i ? "," : "") + formatDecimal(hull[i].x, 1) + "," + formatDecimal(hull[i].y, 1);
    return out + "]";
}

// The distinct transforms of one group over the frames, each once.
struct Track {
    std::vector<std::string> mats;
    std::map<std::string, int> index;
    std::vector<int> at;  // by frame
    void add(const std::string& mat) {
        auto it = index.find(mat);
        if (it == index.end()) it = index.emplace(mat, static_cast<int>(mats.size())).first, mats.push_back(mat);
        at.push_back(it->second);
    }
    std::string text() const {
        std::string out = "\"mats\":[";
        for (std::size_t i = 0; i < mats.size(); ++i) out += (i ? "," : "") + mats[i];
        out += "],\"at\":[";
        for (std::size_t i = 0; i < at.size(); ++i) out += (i ? "," : "") + std::to_string(at[i]);
        return out + "]";
    }
};

std::string matrix(const Affine& a, bool visible) {
    double v[13];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) v[r * 4 + c] = a.m[r][c];
    v[12] = visible ? 1 : 0;
    return numbers(v, 13, 5);
}

std::string doorData(const ObjectSet& objects, int door, const std::vector<Moment>& frames) {
    // The frames' distinct moments, each evaluated once.
    std::vector<Moment> distinct;
    std::vector<int> of;  // by frame
    std::map<std::pair<std::vector<int>, std::vector<double>>, int> seen;
    for (const Moment& m : frames) {
        auto key = std::make_pair(m.doors, m.context);
        auto it = seen.find(key);
        if (it == seen.end()) it = seen.emplace(key, static_cast<int>(distinct.size())).first, distinct.push_back(m);
        of.push_back(it->second);
    }
    Frame views[kViewCount];
    frameDoor(objects, door, distinct, kCellWidth, kCellHeight, views);

    std::string out = "{\"name\":" + json(Orvane_DoorTable[door].Word) + ",\"label\":" + json(Orvane_DoorTable[door].Label) +
                      ",\"dataref\":" + json(Orvane_DoorTable[door].DataRef) + ",\"values\":[";
    for (std::size_t i = 0; i < frames.size(); ++i)
        out += (i ? "," : "") + std::to_string(frames[i].doors[static_cast<std::size_t>(door)]);
    out += "],\"frames\":[";
    for (int v = 0; v < kViewCount; ++v) {
        const double centre[2] = {views[v].centre.x, views[v].centre.y};
        out += std::string(v ? "," : "") + "{\"name\":" + json(kViews[v].name) + ",\"title\":" + json(kViews[v].title) +
               ",\"right\":" + numbers(kViews[v].right, 3, 0) + ",\"up\":" + numbers(kViews[v].up, 3, 0) +
               ",\"scale\":" + formatDecimal(views[v].scale, 6) + ",\"centre\":" + numbers(centre, 2, 6) + "}";
    }
    // The outlines, where the trace begins.
    const Moment& first = frames.front();
    Moment closed = first;
    closed.doors[static_cast<std::size_t>(door)] = Orvane_DoorClosed;
    const std::vector<double> rest = objects.rest(door, first);
    const DoorGeometry shut = objects.door(door, closed);
    std::string restText, closedText;
    for (int v = 0; v < kViewCount; ++v) {
        std::vector<Point> r, c;
        for (std::size_t i = 0; i + 2 < rest.size(); i += 3) r.push_back(views[v].page(kViews[v], &rest[i]));
        for (const Triangle& t : shut.shown.empty() ? shut.disabled : shut.shown)
            for (const auto& corner : t.v) c.push_back(views[v].page(kViews[v], corner));
        restText += (v ? "," : "") + hullOnPage(convexHull(r));
        closedText += (v ? "," : "") + hullOnPage(convexHull(c));
    }
    out += "],\"rest\":[" + restText + "],\"closed\":[" + closedText + "]";

    // The groups of triangles (an object's node, drawn or draw-disabled) and the hinges.
    struct Group {
        std::size_t object;
        int node;
        bool disabled;
        std::string tris;
        Track track;
    };
    struct HingeTrack {
        std::size_t object;
        int node;
        double axis[3];
        Track track;
    };
    std::vector<Group> groups;
    std::vector<HingeTrack> hinges;
    const auto& list = objects.objects();
    for (std::size_t o = 0; o < list.size(); ++o) {
        const ObjModel& m = list[o].model;
        for (const Draw& d : m.draws) {
            if (!(list[o].doorMask[static_cast<std::size_t>(d.node)] >> door & 1u)) continue;
            Group* g = nullptr;
            for (Group& candidate : groups)
                if (candidate.object == o && candidate.node == d.node && candidate.disabled == d.drawDisabled) g = &candidate;
            if (!g) {
                groups.push_back(Group{o, d.node, d.drawDisabled, "", Track()});
                g = &groups.back();
            }
            for (unsigned t = 0; t < d.count / 3; ++t) {
                double tri[3][3];
                if (!triangleOf(m, d, t, tri)) continue;
                for (const auto& corner : tri)
                    for (const double c : corner) g->tris += (g->tris.empty() ? "" : ",") + formatDecimal(c, 4);
            }
        }
        for (std::size_t n = 1; n < m.nodes.size(); ++n) {
            const Step& step = m.steps[static_cast<std::size_t>(m.nodes[n].step)];
            if (step.kind != Step::Rotate || step.dataRef < 0 || steadyOver(step, Orvane_DoorClosed, Orvane_DoorOpen)) continue;
            const Source& s = list[o].sources[static_cast<std::size_t>(step.dataRef)];
            if (s.kind != Source::Door || s.index != door) continue;
            hinges.push_back(HingeTrack{o, m.nodes[n].parent, {step.axis[0], step.axis[1], step.axis[2]}, Track()});
        }
    }
    std::vector<std::vector<std::string>> groupMats(distinct.size()), hingeMats(distinct.size());
    Pose pose;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
        std::vector<Pose> poses(list.size());
        for (std::size_t o = 0; o < list.size(); ++o) evaluate(list[o].model, objects.values(list[o], distinct[i]), &poses[o]);
        for (const Group& g : groups) {
            const std::size_t node = static_cast<std::size_t>(g.node);
            groupMats[i].push_back(matrix(list[g.object].placement * poses[g.object].transform[node],
                                          poses[g.object].visible[node] != 0));
        }
        for (const HingeTrack& h : hinges)
            hingeMats[i].push_back(matrix(list[h.object].placement * poses[h.object].transform[static_cast<std::size_t>(h.node)], true));
    }
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const std::size_t i = static_cast<std::size_t>(of[f]);
        for (std::size_t g = 0; g < groups.size(); ++g) groups[g].track.add(groupMats[i][g]);
        for (std::size_t h = 0; h < hinges.size(); ++h) hinges[h].track.add(hingeMats[i][h]);
    }
    out += ",\"groups\":[";
    for (std::size_t g = 0; g < groups.size(); ++g)
        out += std::string(g ? "," : "") + "{\"disabled\":" + (groups[g].disabled ? "1" : "0") + ",\"tris\":[" +
               groups[g].tris + "]," + groups[g].track.text() + "}";
    out += "],\"hinges\":[";
    for (std::size_t h = 0; h < hinges.size(); ++h)
        out += std::string(h ? "," : "") + "{\"axis\":" + numbers(hinges[h].axis, 3, 6) + "," + hinges[h].track.text() + "}";
    return out + "]}";
}

}  // namespace

std::string renderViewer(const ObjectSet& objects, const std::vector<int>& doors, const std::vector<Moment>& frames,
                         long long endMicros, const std::string& about) {
    std::string data = "{\"title\":\"Orvane doors\",\"about\":" + json(about) +
                       ",\"end\":" + formatDecimal(static_cast<double>(endMicros) / 1e6, 6) + ",\"cell\":[" +
                       formatDecimal(kCellWidth, 0) + "," + formatDecimal(kCellHeight, 0) + "],\"times\":[";
    for (std::size_t i = 0; i < frames.size(); ++i)
        data += (i ? "," : "") + formatDecimal(static_cast<double>(frames[i].micros) / 1e6, 6);
    data += "],\"doors\":[";
    for (std::size_t i = 0; i < doors.size(); ++i) data += (i ? "," : "") + doorData(objects, doors[i], frames);
    data += "]}";
    std::string page = kViewerPage;
    const std::string slot = "/*ORVANE_DATA*/";
    page.replace(page.find(slot), slot.size(), data);
    return page;
}

}  // namespace orvane_obj
