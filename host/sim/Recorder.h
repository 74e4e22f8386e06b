// What orvane-sim keeps of a run for --trace and --plot. The trace is written
// row by row as the run goes; the chart keeps, per door and per kind of
// event, only what its width can show, so memory stays the same whatever
// the length of the run.
#ifndef ORVANE_SIM_RECORDER_H
#define ORVANE_SIM_RECORDER_H

#include <cstdio>
#include <string>
#include <vector>

#include "Chart.h"

namespace orvane_sim {

// A door's changes at the chart's resolution: buckets of a width that
// doubles, merging neighbours, whenever there would be more than `limit`.
// Each bucket keeps its first and last change and its lowest and highest
// value, which is all a pixel column of a step line shows.
class DoorDecimator {
public:
    explicit DoorDecimator(std::size_t limit) : limit_(limit) {}
    void add(long long micros, int value);  // times never go back
    std::vector<DoorPoint> points() const;  // in time order
    std::size_t bucketCount() const { return buckets_.size(); }
    long long bucketMicros() const { return width_; }

private:
    struct Bucket {
        long long index = 0;  // micros / width_
        DoorPoint first, low, high, last;
    };
    void coarsen();

    std::size_t limit_;
    long long width_ = 1;  // microseconds
    std::vector<Bucket> buckets_;
};

// The same for the events of one kind: how many fell in each bucket and
// the first and last labels.
class EventDecimator {
public:
    EventDecimator(EventKind kind, std::size_t limit) : kind_(kind), limit_(limit) {}
    void add(long long micros, const std::string& label);
    std::vector<EventMark> marks() const;  // in time order

private:
    struct Bucket {
        long long index = 0;  // micros / width_
        EventMark mark;
    };
    void coarsen();

    EventKind kind_;
    std::size_t limit_;
    long long width_ = 1;
    std::vector<Bucket> buckets_;
};

// "frame mode, 60 fps" or "exact mode", as the transcript says it.
std::string describeMode(double fps);

// The label of an arming change when `set` writes a weapon's armed dataref,
// e.g. "rockets armed"; false for any other dataref or an unchanged value.
bool armingChange(const std::string& dataRef, long long before, long long after, std::string* label);

class Recorder {
public:
    Recorder();
    ~Recorder();  // completes the files at the last time seen, if finish() was not called
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Creates the trace and the chart file (an empty path: not wanted) before
    // anything runs. false with a message naming the path and why it cannot
    // be written; then neither file is left behind.
    bool open(const std::string& tracePath, const std::string& plotPath, std::string* error);
    bool active() const { return trace_ != nullptr || plot_ != nullptr; }

    // The doors read 0 at time 0 until told otherwise.
    void doorValue(long long micros, int door, int value);
    void event(long long micros, EventKind kind, const std::string& label);
    void mode(long long micros, const std::string& text);
    // A note on a door's lane at a moment (LaneNote), with the words its tooltip gives.
    void laneNote(long long micros, int door, const std::string& text, const std::string& detail);
    // Each door's transit time after a start read the setup file, in door
    // order: the lane of a door that had none at every start says so.
    void transitTimes(const std::vector<float>& seconds);
    // The last row of the trace at `endMicros`, and the chart. false with a
    // message when a file could not be completed.
    bool finish(long long endMicros, std::string* error);

private:
    void flushRow();
    void writeTrace(const std::string& text);

    std::FILE* trace_ = nullptr;
    std::FILE* plot_ = nullptr;
    std::string tracePath_, plotPath_;
    std::string traceError_;  // the first failed write
    bool finished_ = false;

    // The row of the time being recorded; it is written once time moves on,
    // so that several changes at one moment give one row.
    long long rowMicros_ = 0;
    bool rowPending_ = true;
    std::vector<int> values_;   // by door
    std::vector<int> plotted_;  // by door
    long long lastMicros_ = 0;

    std::vector<DoorDecimator> doors_;
    std::vector<EventDecimator> events_;
    std::vector<std::string> modes_;
    long long modeMicros_ = -1;
    bool started_ = false;
    std::vector<bool> hadTransitTime_;  // by door, at some start
    std::vector<std::vector<LaneNote>> notes_;  // by door, at most kLaneNotes each
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_RECORDER_H
