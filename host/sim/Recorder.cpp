// The recording of a run: the trace streamed to its file, the chart's
// points decimated as they come.
#include "Recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Sim.h"

namespace orvane_sim {

namespace {

// Twice the chart's width: a bucket is at most half a pixel wide once the
// run has filled them.
constexpr std::size_t kBucketLimit = 2 * static_cast<std::size_t>(kChartPlotWidth);
// The title names this many frame rates at most.
constexpr std::size_t kModeLimit = 3;

std::string why() { return std::strerror(errno); }

// Doubles a decimator's bucket width until at most `limit` buckets remain:
// each bucket's index halves, and a bucket whose halved index meets the one
// before it merges into that one.
template <typename Bucket, typename Merge>
void coarsenBuckets(std::vector<Bucket>& buckets, std::size_t limit, long long& width, Merge merge) {
    while (buckets.size() > limit) {
        width *= 2;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < buckets.size(); ++i) {
            const long long index = buckets[i].index / 2;
            if (kept > 0 && buckets[kept - 1].index == index) {
                merge(buckets[kept - 1], buckets[i]);
            } else {
                if (kept != i) buckets[kept] = std::move(buckets[i]);
                buckets[kept++].index = index;
            }
        }
        buckets.resize(kept);
    }
}

std::string traceRow(long long micros, const int* values) {
    std::string row = formatDecimal(static_cast<double>(micros) / 1e6, 6);
    for (int d = 0; d < doorCount(); ++d) row += "," + formatDecimal(values[d], 0);
    return row + "\n";
}

}  // namespace

// ---------------------------------------------------------------- Decimation

void DoorDecimator::add(long long micros, int value) {
    const DoorPoint point{micros, value};
    const long long index = micros / width_;
    if (!buckets_.empty() && buckets_.back().index == index) {
        Bucket& b = buckets_.back();
        if (value < b.low.value) b.low = point;
        if (value > b.high.value) b.high = point;
        b.last = point;
        return;
    }
    buckets_.push_back(Bucket{index, point, point, point, point});
    if (buckets_.size() > limit_) coarsen();
}

void DoorDecimator::coarsen() {
    coarsenBuckets(buckets_, limit_, width_, [](Bucket& into, const Bucket& b) {
        if (b.low.value < into.low.value) into.low = b.low;
        if (b.high.value > into.high.value) into.high = b.high;
        into.last = b.last;
    });
}

std::vector<DoorPoint> DoorDecimator::points() const {
    std::vector<DoorPoint> out;
    out.reserve(buckets_.size() * 4);
    for (const Bucket& b : buckets_) {
        DoorPoint four[4] = {b.first, b.low, b.high, b.last};
        std::stable_sort(four, four + 4, [](const DoorPoint& x, const DoorPoint& y) { return x.micros < y.micros; });
        for (const DoorPoint& p : four)
            if (out.empty() || out.back().micros != p.micros) out.push_back(p);
    }
    return out;
}

void EventDecimator::add(long long micros, const std::string& label) {
    const long long index = micros / width_;
    if (!buckets_.empty() && buckets_.back().index == index) {
        EventMark& m = buckets_.back().mark;
        ++m.count;
        m.sameLabel = m.sameLabel && label == m.first;
        m.last = label;
        if (m.labels.size() < kMarkLabels) m.labels.push_back(label);
        return;
    }
    EventMark mark;
    mark.micros = micros;
    mark.kind = kind_;
    mark.first = mark.last = label;
    mark.labels.push_back(label);
    buckets_.push_back(Bucket{index, mark});
    if (buckets_.size() > limit_) coarsen();
}

void EventDecimator::coarsen() {
    coarsenBuckets(buckets_, limit_, width_, [](Bucket& into, const Bucket& b) {
        into.mark.sameLabel = into.mark.sameLabel && b.mark.sameLabel && b.mark.first == into.mark.first;
        into.mark.count += b.mark.count;
        into.mark.last = b.mark.last;
        for (const std::string& label : b.mark.labels)
            if (into.mark.labels.size() < kMarkLabels) into.mark.labels.push_back(label);
    });
}

std::vector<EventMark> EventDecimator::marks() const {
    std::vector<EventMark> out;
    out.reserve(buckets_.size());
    for (const Bucket& b : buckets_) out.push_back(b.mark);
    return out;
}

// ---------------------------------------------------------------- Naming

std::string describeMode(double fps) {
    return fps > 0.0 ? "frame mode, " + formatDecimal(fps, 3) + " fps" : "exact mode";
}

bool armingChange(const std::string& dataRef, long long before, long long after, std::string* label) {
    static const std::string kPrefix = "sim/cockpit/weapons/", kSuffix = "_armed";
    if (before == after || dataRef.size() <= kPrefix.size() + kSuffix.size() ||
        dataRef.compare(0, kPrefix.size(), kPrefix) != 0 ||
        dataRef.compare(dataRef.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
        return false;
    *label = dataRef.substr(kPrefix.size(), dataRef.size() - kPrefix.size() - kSuffix.size()) +
             (after != 0 ? " armed" : " disarmed");
    return true;
}

// ---------------------------------------------------------------- Recorder

Recorder::Recorder()
    : values_(static_cast<std::size_t>(doorCount()), 0),
      plotted_(static_cast<std::size_t>(doorCount()), 0),
      hadTransitTime_(static_cast<std::size_t>(doorCount()), false),
      notes_(static_cast<std::size_t>(doorCount())) {
    for (int d = 0; d < doorCount(); ++d) {
        doors_.emplace_back(kBucketLimit);
        doors_.back().add(0, 0);
    }
    for (int k = 0; k < kEventKindCount; ++k) events_.emplace_back(static_cast<EventKind>(k), kBucketLimit);
}

Recorder::~Recorder() {
    if (!active() || finished_) return;
    std::string error;
    if (!finish(lastMicros_, &error)) std::fprintf(stderr, "orvane-sim: %s\n", error.c_str());
}

bool Recorder::open(const std::string& tracePath, const std::string& plotPath, std::string* error) {
    struct Wanted {
        const std::string& path;
        const char* what;
        std::FILE** file;
        bool created;
    } wanted[2] = {{tracePath, "trace", &trace_, false}, {plotPath, "chart", &plot_, false}};
    auto fail = [&](const Wanted& w) {
        *error = std::string("cannot write the ") + w.what + " " + w.path + ": " + why();
        for (Wanted& o : wanted) {
            if (*o.file) std::fclose(*o.file);
            *o.file = nullptr;
            if (o.created) std::remove(o.path.c_str());
        }
        return false;
    };
    // Both are tried without truncating either, so that a failure leaves a
    // file that was already there as it was.
    for (Wanted& w : wanted) {
        if (w.path.empty()) continue;
        std::error_code ec;
        const bool existed = std::filesystem::exists(std::filesystem::path(w.path), ec);
        *w.file = std::fopen(w.path.c_str(), "ab");
        if (!*w.file) return fail(w);
        w.created = !existed;
    }
    for (Wanted& w : wanted)
        if (*w.file && !(*w.file = std::freopen(w.path.c_str(), "wb", *w.file))) return fail(w);
    tracePath_ = tracePath;
    plotPath_ = plotPath;
    if (trace_) {
        std::string header = "time_s";
        for (int d = 0; d < doorCount(); ++d) header += std::string(",") + doorDataRef(d);
        writeTrace(header + "\n");
    }
    return true;
}

void Recorder::writeTrace(const std::string& text) {
    if (!trace_ || !traceError_.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), trace_) != text.size()) traceError_ = why();
}

void Recorder::flushRow() {
    if (!rowPending_) return;
    rowPending_ = false;
    if (trace_) writeTrace(traceRow(rowMicros_, values_.data()));
    if (!plot_) return;
    for (int d = 0; d < doorCount(); ++d) {
        if (values_[d] == plotted_[d]) continue;
        plotted_[d] = values_[d];
        doors_[d].add(rowMicros_, values_[d]);
    }
}

void Recorder::doorValue(long long micros, int door, int value) {
    if (!active() || finished_) return;
    lastMicros_ = std::max(lastMicros_, micros);
    if (rowPending_ && micros != rowMicros_) flushRow();
    if (!rowPending_ && value == values_[door]) return;
    values_[door] = value;
    rowMicros_ = micros;
    rowPending_ = true;
}

void Recorder::event(long long micros, EventKind kind, const std::string& label) {
    if (!plot_ || finished_) return;
    lastMicros_ = std::max(lastMicros_, micros);
    events_[static_cast<int>(kind)].add(micros, label);
}

void Recorder::laneNote(long long micros, int door, const std::string& text, const std::string& detail) {
    if (!plot_ || finished_ || door < 0 || door >= doorCount()) return;
    lastMicros_ = std::max(lastMicros_, micros);
    std::vector<LaneNote>& lane = notes_[static_cast<std::size_t>(door)];
    // The same note again adds to the last one; past the lane's room, any is counted in it.
    if (!lane.empty() && lane.back().text == text && lane.back().more == 0) {
        ++lane.back().count;
    } else if (lane.size() == kLaneNotes) {
        ++lane.back().more;
    } else {
        lane.push_back(LaneNote{micros, text, detail, 1, 0});
    }
}

void Recorder::mode(long long micros, const std::string& text) {
    // The frame rate a scenario sets before any time passes replaces the
    // one it started with.
    if (!modes_.empty() && micros == modeMicros_) modes_.pop_back();
    modeMicros_ = micros;
    if (!modes_.empty() && modes_.back() == text) return;
    if (modes_.size() < kModeLimit) modes_.push_back(text);
    else modes_.back() = "other modes";
}

void Recorder::transitTimes(const std::vector<float>& seconds) {
    started_ = true;
    for (std::size_t d = 0; d < seconds.size() && d < hadTransitTime_.size(); ++d)
        if (seconds[d] != 0.0f) hadTransitTime_[d] = true;
}

bool Recorder::finish(long long endMicros, std::string* error) {
    if (finished_) return true;
    finished_ = true;
    bool ok = true;
    if (trace_) {
        if (rowPending_ && rowMicros_ != endMicros) flushRow();
        rowMicros_ = endMicros;
        rowPending_ = true;
        flushRow();
        if (std::fclose(trace_) != 0 && traceError_.empty()) traceError_ = why();
        trace_ = nullptr;
        if (!traceError_.empty()) {
            *error = "cannot write the trace " + tracePath_ + ": " + traceError_;
            ok = false;
        }
    } else {
        flushRow();
    }
    if (plot_) {
        ChartData data;
        data.endMicros = endMicros;
        for (std::size_t i = 0; i < modes_.size(); ++i) data.mode += (i ? ", then " : "") + modes_[i];
        data.doors.clear();
        for (int d = 0; d < doorCount(); ++d) data.doors.push_back(doors_[d].points());
        if (started_)
            for (bool had : hadTransitTime_) data.noTransitTime.push_back(!had);
        for (const EventDecimator& kind : events_) {
            const std::vector<EventMark> marks = kind.marks();
            data.events.insert(data.events.end(), marks.begin(), marks.end());
        }
        std::stable_sort(data.events.begin(), data.events.end(),
                         [](const EventMark& a, const EventMark& b) { return a.micros < b.micros; });
        data.notes = notes_;
        const std::string svg = renderDoorChart(data);
        const bool written = std::fwrite(svg.data(), 1, svg.size(), plot_) == svg.size();
        std::string reason = written ? "" : why();
        if (std::fclose(plot_) != 0 && reason.empty()) reason = why();
        plot_ = nullptr;
        if (!reason.empty()) {
            *error = (ok ? "" : *error + "; ") + "cannot write the chart " + plotPath_ + ": " + reason;
            ok = false;
        }
    }
    return ok;
}

}  // namespace orvane_sim
