#include "Preview.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "DoorMotion.h"
#include "DoorSheet.h"
#include "DoorTable.h"
#include "DoorViewer.h"
#include "Format.h"
#include "ObjChecks.h"
#include "ObjReader.h"

namespace orvane_obj {

namespace fs = std::filesystem;
using orvane_host::formatDecimal;
using orvane_host::formatInteger;
using orvane_host::formatSeconds;

namespace {

// The trace keeps at most this many moments (every other one goes when it
// would hold more), the viewer plays at most this many frames.
constexpr std::size_t kMaxTrace = 1u << 16;
constexpr std::size_t kViewerFrames = 2000;
constexpr std::size_t kMaxValuesSeen = 1000;

// A file orvane-sim may write: not there yet, or one it wrote (its mark in
// its first bytes).
bool mayReplace(const std::string& path, std::string* error) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(fs::path(path), ec);
    if (ec || !fs::exists(status)) return true;
    if (fs::is_regular_file(status)) {
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            char head[256] = {};
            const std::size_t n = std::fread(head, 1, sizeof head - 1, f);
            std::fclose(f);
            if (std::string(head, n).find(kPictureMark) != std::string::npos) return true;
        }
    }
    *error = path + " is there already and orvane-sim did not write it: it is left as it is; name another folder "
                    "for --pictures, or move the file away";
    return false;
}

bool writeFile(const std::string& path, const std::string& text, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const std::string why = std::strerror(errno);
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) *error = "cannot write " + path + ": " + why;
    return ok;
}

std::string where(const ObjectSource& s) {
    const bool placed = s.offset[0] != 0.0 || s.offset[1] != 0.0 || s.offset[2] != 0.0;
    const bool turned = s.psi != 0.0 || s.theta != 0.0 || s.phi != 0.0;
    std::string out;
    if (placed)
        out += " at (" + formatDecimal(s.offset[0], 3) + ", " + formatDecimal(s.offset[1], 3) + ", " +
               formatDecimal(s.offset[2], 3) + ") m";
    if (turned)
        out += std::string(placed ? "," : "") + " turned " + formatDecimal(s.psi, 2) + "\xC2\xB0 heading, " +
               formatDecimal(s.theta, 2) + "\xC2\xB0 pitch, " + formatDecimal(s.phi, 2) + "\xC2\xB0 roll";
    return out;
}

long long triangleCount(const ObjModel& m) {
    long long n = 0;
    for (const Draw& d : m.draws) n += d.count / 3;
    return n;
}

}  // namespace

std::string sheetPath(const std::string& folder, int door) { return folder + "/" + Orvane_DoorTable[door].Word + ".svg"; }
std::string viewerPath(const std::string& folder) { return folder + "/doors.html"; }

void Preview::report(const Finding& f) {
    ++problems_;
    std::string where = f.file;
    if (!where.empty() && f.line > 0) where += ":" + formatInteger(f.line);
    say_("animation: " + (where.empty() ? "" : where + ": ") + f.text);
}

bool Preview::start(const std::vector<ObjectSource>& sources, const ReadFile& readFile, const std::string& picturesFolder,
                    std::string* error) {
    active_ = !sources.empty() || !picturesFolder.empty();
    if (!active_) return true;
    folder_ = picturesFolder;
    if (sources.empty()) {
        *error = "--pictures draws the aircraft's objects, and there are none: name one with --obj FILE, or give "
                 "--sim-folder and --aircraft with an .acf that attaches some";
        return false;
    }
    doors_.assign(static_cast<std::size_t>(Orvane_DoorCount), 0);
    valuesSeen_.assign(doors_.size(), std::vector<char>());
    for (const ObjectSource& source : sources) {
        std::string bytes, why;
        if (!readFile(source.path, kMaxObjectBytes, &bytes, &why)) {
            ++problems_;
            say_("object " + source.name + " " + why + ": it is left out");
            continue;
        }
        ObjRead read = readObj(bytes, source.name);
        if (!read.ok) {
            ++problems_;
            say_("object " + source.name + (read.errorLine > 0 ? ":" + formatInteger(read.errorLine) : std::string()) +
                 ": " + read.error + "; the object is left out");
            continue;
        }
        LoadedObject object;
        object.name = source.name;
        object.placement = placement(source.offset, source.psi, source.theta, source.phi);
        object.model = std::move(read.model);
        objects_.add(std::move(object));
        const LoadedObject& o = objects_.objects().back();
        std::string moves;
        for (int door = 0; door < Orvane_DoorCount; ++door) {
            long long n = 0;
            for (const Draw& d : o.model.draws)
                if (o.doorMask[static_cast<std::size_t>(d.node)] >> door & 1u) n += d.count / 3;
            if (n > 0)
                moves += std::string(moves.empty() ? "" : ", ") + Orvane_DoorTable[door].Called + " (" + formatInteger(n) +
                         (n == 1 ? " triangle)" : " triangles)");
        }
        say_("object " + source.name + where(source) + ": " + formatInteger(o.model.vertexCount()) + " vertices, " +
             formatInteger(triangleCount(o.model)) + " triangles; moves " + (moves.empty() ? "no door" : moves) +
             (source.note.empty() ? "" : "; " + source.note));
        std::vector<Finding> findings = read.findings;
        const std::vector<Finding> more = checkObject(o);
        findings.insert(findings.end(), more.begin(), more.end());
        std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) { return a.line < b.line; });
        for (const Finding& f : findings) report(f);
    }
    for (const Finding& f : checkDoors(objects_)) report(f);
    trace_.push_back(now(0));

    if (folder_.empty() || objects_.empty()) return true;
    std::error_code ec;
    fs::create_directories(fs::path(folder_), ec);
    if (ec || !fs::is_directory(fs::path(folder_))) {
        *error = "cannot make the pictures folder " + folder_ + (ec ? ": " + ec.message() : ": it is no folder");
        return false;
    }
    for (int door = 0; door < Orvane_DoorCount; ++door)
        if (objects_.hasPart(door) && !mayReplace(sheetPath(folder_, door), error)) return false;
    return mayReplace(viewerPath(folder_), error);
}

Moment Preview::now(long long micros) const {
    Moment m;
    m.micros = micros;
    m.doors = doors_;
    for (const std::string& name : objects_.contextNames()) m.context.push_back(read_(name));
    return m;
}

void Preview::doorValue(long long micros, int door, int value) {
    if (!active_ || objects_.empty()) return;
    doors_[static_cast<std::size_t>(door)] = value;
    std::vector<char>& seen = valuesSeen_[static_cast<std::size_t>(door)];
    if (value >= 0 && static_cast<std::size_t>(value) < kMaxValuesSeen) {
        if (seen.size() <= static_cast<std::size_t>(value)) seen.resize(static_cast<std::size_t>(value) + 1, 0);
        seen[static_cast<std::size_t>(value)] = 1;
    }
    if (trace_.back().micros == micros) {
        trace_.back().doors[static_cast<std::size_t>(door)] = value;
        return;
    }
    trace_.push_back(now(micros));
    if (trace_.size() > kMaxTrace) thin();
}

// Every other moment goes; the first and the last stay.
void Preview::thin() {
    std::vector<Moment> kept;
    kept.reserve(trace_.size() / 2 + 2);
    for (std::size_t i = 0; i < trace_.size(); i += 2) kept.push_back(std::move(trace_[i]));
    if (trace_.size() % 2 == 0) kept.push_back(std::move(trace_.back()));
    trace_ = std::move(kept);
}

void Preview::picture(long long micros, const std::string& label) {
    if (!active_ || objects_.empty()) return;
    pictures_.emplace_back(label, now(micros));
}

void Preview::finish(long long endMicros) {
    if (!active_ || objects_.empty()) return;
    const Moment end = now(endMicros);

    // What the run showed.
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        const std::vector<char>& seen = valuesSeen_[static_cast<std::size_t>(door)];
        // Every door starts at 0.
        std::vector<int> values{0};
        for (std::size_t v = 1; v < seen.size(); ++v)
            if (seen[v]) values.push_back(static_cast<int>(v));
        if (values.size() < 2) continue;
        const std::string went = std::string(Orvane_DoorTable[door].Called) + "'s dataref went from 0 to " +
                                 formatInteger(values.back()) + " in the run";
        Finding f;
        for (const LoadedObject& o : objects_.objects()) {
            for (const Step& s : o.model.steps) {
                if (s.dataRef < 0 || !f.file.empty()) continue;
                const Source& src = o.sources[static_cast<std::size_t>(s.dataRef)];
                if (src.kind == Source::Door && src.index == door) f = Finding{o.name, s.line, ""};
            }
        }
        if (f.file.empty()) {
            std::string names;
            for (const LoadedObject& o : objects_.objects()) names += (names.empty() ? "" : ", ") + o.name;
            report(Finding{"", 0, "no object animates " + std::string(Orvane_DoorTable[door].Called) + ": " + went +
                                      ", but nothing in " + names + " is keyed on " + Orvane_DoorTable[door].DataRef +
                                      "; key the door's part on it (README, \"Animating a door in the model\")"});
            continue;
        }
        if (!objects_.hasPart(door)) {
            f.text = went + ", but no TRIS stands inside the blocks keyed on it, so nothing moves; put the door's TRIS "
                            "between their ANIM_begin and ANIM_end";
            report(f);
            continue;
        }
        Moment at = end;
        std::fill(at.doors.begin(), at.doors.end(), 0);
        at.doors[static_cast<std::size_t>(door)] = values.front();
        const DoorGeometry first = objects_.door(door, at);
        bool moved = false;
        for (std::size_t i = 1; i < values.size() && !moved; ++i) {
            at.doors[static_cast<std::size_t>(door)] = values[i];
            const DoorGeometry g = objects_.door(door, at);
            moved = g.shown.size() != first.shown.size() || g.disabled.size() != first.disabled.size();
            for (std::size_t t = 0; t < g.shown.size() && !moved; ++t)
                for (int c = 0; c < 3 && !moved; ++c)
                    for (int k = 0; k < 3 && !moved; ++k) moved = std::fabs(g.shown[t].v[c][k] - first.shown[t].v[c][k]) > 1e-6;
            for (std::size_t t = 0; t < g.disabled.size() && !moved; ++t)
                for (int c = 0; c < 3 && !moved; ++c)
                    for (int k = 0; k < 3 && !moved; ++k)
                        moved = std::fabs(g.disabled[t].v[c][k] - first.disabled[t].v[c][k]) > 1e-6;
        }
        if (moved) continue;
        f.text = went + ", but no part keyed on it moved or showed at any value it took; give the keys of its "
                        "animation the door's open position at 99";
        report(f);
    }

    if (folder_.empty()) return;
    std::vector<SheetMoment> moments;
    if (pictures_.empty()) {
        Moment base = end;
        std::fill(base.doors.begin(), base.doors.end(), 0);
        static const struct {
            const char* label;
            int value;
        } kDefaults[] = {{"closed", Orvane_DoorClosed}, {"half-way", 50}, {"open", Orvane_DoorOpen}};
        for (const auto& d : kDefaults)
            moments.push_back(SheetMoment{std::string(d.label) + " (" + formatInteger(d.value) + ")", base});
    } else {
        for (const auto& p : pictures_)
            moments.push_back(SheetMoment{(p.first.empty() ? "" : p.first + ": ") +
                                              formatSeconds(static_cast<double>(p.second.micros) / 1e6) + " s",
                                          p.second});
    }
    std::vector<int> drawn;
    std::string error;
    for (int door = 0; door < Orvane_DoorCount; ++door) {
        if (!objects_.hasPart(door)) continue;
        drawn.push_back(door);
        std::vector<SheetMoment> these = moments;
        if (pictures_.empty()) {
            these[1].moment.doors[static_cast<std::size_t>(door)] = 50;
            these[2].moment.doors[static_cast<std::size_t>(door)] = Orvane_DoorOpen;
        }
        std::string label;
        for (std::size_t i = 0; i < these.size(); ++i)
            label += std::string(i == 0 ? "at " : i + 1 == these.size() ? " and " : ", ") +
                     formatInteger(these[i].moment.doors[static_cast<std::size_t>(door)]);
        const std::string svg = renderDoorSheet(objects_, door, these);
        const std::string path = sheetPath(folder_, door);
        if (!writeFile(path, svg, &error)) {
            ++problems_;
            say_("error: " + error);
            continue;
        }
        say_("sheet " + path + ": " + Orvane_DoorTable[door].Called + " " + label);
    }
    if (drawn.empty()) {
        say_("no pictures: no TRIS of the objects moves with a door");
        return;
    }
    // The viewer's frames: the trace, or as many moments at even times.
    std::vector<Moment> frames = trace_;
    if (frames.back().micros < endMicros) {
        Moment last = end;
        last.doors = doors_;
        frames.push_back(last);
    }
    if (frames.size() > kViewerFrames) {
        std::vector<Moment> even;
        std::size_t j = 0;
        for (std::size_t i = 0; i < kViewerFrames; ++i) {
            const long long t = endMicros * static_cast<long long>(i) / static_cast<long long>(kViewerFrames - 1);
            while (j + 1 < frames.size() && frames[j + 1].micros <= t) ++j;
            even.push_back(frames[j]);
            even.back().micros = t;
        }
        frames = std::move(even);
    }
    std::string names;
    for (const LoadedObject& o : objects_.objects()) names += (names.empty() ? "" : ", ") + o.name;
    const std::string page = renderViewer(objects_, drawn, frames, endMicros,
                                          "objects: " + names + "; " + formatInteger(static_cast<long long>(frames.size())) +
                                              " moments of the run");
    const std::string path = viewerPath(folder_);
    if (!writeFile(path, page, &error)) {
        ++problems_;
        say_("error: " + error);
        return;
    }
    say_("viewer " + path + ": " + formatInteger(static_cast<long long>(drawn.size())) +
         (drawn.size() == 1 ? " door" : " doors") + " over " + formatSeconds(static_cast<double>(endMicros) / 1e6) + " s");
}

}  // namespace orvane_obj
