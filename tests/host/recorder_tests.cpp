// orvane-sim's decimation of a run for its chart: bounded whatever the
// length of the run, and still showing every change a pixel column holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Recorder.h"

using orvane_sim::DoorDecimator;
using orvane_sim::DoorPoint;
using orvane_sim::EventDecimator;
using orvane_sim::EventKind;
using orvane_sim::EventMark;

namespace {

constexpr long long kFrame = 16667;  // microseconds, 60 fps

// A door that cycles 0..99..0 a step a frame, with a rest at each end: the
// shape of a door pressed every few seconds.
int cycling(long long frame) {
    const long long phase = frame % 260;
    if (phase < 99) return static_cast<int>(phase);
    if (phase < 130) return 99;
    if (phase < 229) return static_cast<int>(99 - (phase - 130));
    return 0;
}

struct Change {
    long long micros;
    int value;
};

// Feeds the changes, checking the bound after each one.
std::vector<DoorPoint> decimate(DoorDecimator& decimator, const std::vector<Change>& changes, std::size_t limit) {
    for (const Change& c : changes) {
        decimator.add(c.micros, c.value);
        EXPECT_LE(decimator.bucketCount(), limit) << "at " << c.micros;
    }
    return decimator.points();
}

std::vector<Change> cyclingChanges(long long frames) {
    std::vector<Change> changes;
    int previous = -1;
    for (long long f = 0; f < frames; ++f) {
        const int v = cycling(f);
        if (v != previous) changes.push_back({f * kFrame, v});
        previous = v;
    }
    return changes;
}

}  // namespace

TEST(DoorDecimatorTest, KeepsEveryChangeWhileThereAreFewerThanItsLimit) {
    const std::vector<Change> changes = {{0, 0}, {100000, 1}, {200000, 2}, {200001, 50}, {900000, 0}};
    DoorDecimator decimator(8);
    const std::vector<DoorPoint> points = decimate(decimator, changes, 8);
    ASSERT_EQ(points.size(), changes.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].micros, changes[i].micros);
        EXPECT_EQ(points[i].value, changes[i].value);
    }
}

// Each bucket of the final width must still show the first, last, lowest
// and highest value the door had in it; every point is a real change.
TEST(DoorDecimatorTest, AnHourOfChangesKeepsEachBucketsExtremesWithinItsLimit) {
    constexpr std::size_t kLimit = 200;
    const std::vector<Change> changes = cyclingChanges(60LL * 60 * 60);
    DoorDecimator decimator(kLimit);
    const std::vector<DoorPoint> points = decimate(decimator, changes, kLimit);
    const long long width = decimator.bucketMicros();
    ASSERT_GT(width, kFrame);

    std::map<long long, int> real;
    for (const Change& c : changes) real[c.micros] = c.value;
    for (std::size_t i = 0; i < points.size(); ++i) {
        ASSERT_TRUE(real.count(points[i].micros)) << points[i].micros;
        EXPECT_EQ(points[i].value, real[points[i].micros]);
        if (i) {
            EXPECT_LT(points[i - 1].micros, points[i].micros);
        }
    }
    EXPECT_EQ(points.front().micros, changes.front().micros);
    EXPECT_EQ(points.back().micros, changes.back().micros);

    struct Range {
        int first = 0, last = 0, low = 1000, high = -1000;
        bool seen = false;
    };
    auto ranges = [&](auto begin, auto end) {
        std::map<long long, Range> out;
        for (auto it = begin; it != end; ++it) {
            Range& r = out[it->micros / width];
            if (!r.seen) r.first = it->value;
            r.seen = true;
            r.last = it->value;
            r.low = std::min(r.low, it->value);
            r.high = std::max(r.high, it->value);
        }
        return out;
    };
    const auto want = ranges(changes.begin(), changes.end());
    const auto got = ranges(points.begin(), points.end());
    ASSERT_EQ(got.size(), want.size());
    for (const auto& [bucket, r] : want) {
        const Range& g = got.at(bucket);
        EXPECT_EQ(g.first, r.first) << "bucket " << bucket;
        EXPECT_EQ(g.last, r.last) << "bucket " << bucket;
        EXPECT_EQ(g.low, r.low) << "bucket " << bucket;
        EXPECT_EQ(g.high, r.high) << "bucket " << bucket;
    }
}

TEST(DoorDecimatorTest, AOneFrameSpikeInALongQuietRunSurvives) {
    std::vector<Change> changes;
    for (long long f = 0; f < 100000; f += 10) changes.push_back({f * kFrame, static_cast<int>(f / 10 % 2)});
    changes.push_back({100000 * kFrame, 99});
    changes.push_back({100001 * kFrame, 0});
    for (long long f = 100010; f < 200000; f += 10) changes.push_back({f * kFrame, static_cast<int>(f / 10 % 2)});
    DoorDecimator decimator(50);
    const std::vector<DoorPoint> points = decimate(decimator, changes, 50);
    const auto spike = std::find_if(points.begin(), points.end(), [](const DoorPoint& p) { return p.value == 99; });
    ASSERT_NE(spike, points.end());
    EXPECT_EQ(spike->micros, 100000 * kFrame);
}

TEST(EventDecimatorTest, MergedMarksKeepTheCountAndTheFirstAndLastLabels) {
    EventDecimator decimator(EventKind::Key, 10);
    long long presses = 0;
    for (long long s = 0; s < 3600; s += 2) {
        for (const char* key : {"F1", "F2", "F3"}) {
            decimator.add(s * 1000000, key);
            ++presses;
            EXPECT_LE(decimator.marks().size(), 10u);
        }
    }
    decimator.add(3600LL * 1000000, "F1");
    ++presses;
    long long counted = 0;
    for (const EventMark& m : decimator.marks()) {
        counted += m.count;
        EXPECT_EQ(m.kind, EventKind::Key);
        EXPECT_EQ(m.first, "F1");
        EXPECT_FALSE(m.sameLabel && m.count > 1);
    }
    EXPECT_EQ(counted, presses);
    EXPECT_EQ(decimator.marks().front().micros, 0);
    EXPECT_EQ(decimator.marks().front().last, "F3");
    EXPECT_EQ(decimator.marks().back().last, "F1");
}

// Events that fall in one bucket (three key presses in one frame) keep
// their labels in their order, up to orvane_sim::kMarkLabels, however often the
// buckets merge after.
TEST(EventDecimatorTest, EventsTogetherKeepTheirLabelsInOrder) {
    EventDecimator decimator(EventKind::Key, 4);
    for (const char* key : {"F1", "F2", "F3"}) decimator.add(1000000, key);
    ASSERT_EQ(decimator.marks().size(), 1u);
    EXPECT_EQ(decimator.marks()[0].labels, (std::vector<std::string>{"F1", "F2", "F3"}));
    for (long long s = 2; s < 1000; ++s) decimator.add(s * 1000000, "K" + std::to_string(s));
    for (const EventMark& m : decimator.marks()) {
        EXPECT_LE(m.labels.size(), orvane_sim::kMarkLabels);
        EXPECT_EQ(m.labels.front(), m.first);
        EXPECT_EQ(m.labels.size(), std::min<std::size_t>(static_cast<std::size_t>(m.count), orvane_sim::kMarkLabels));
    }
    EXPECT_EQ(decimator.marks()[0].labels[0], "F1");
    EXPECT_EQ(decimator.marks()[0].labels[1], "F2");
    EXPECT_EQ(decimator.marks()[0].labels[2], "F3");
}

TEST(EventDecimatorTest, RepeatsOfOneLabelStayOneLabel) {
    EventDecimator decimator(EventKind::Message, 4);
    for (long long i = 0; i < 100; ++i) decimator.add(i * 1000, "plane loaded");
    for (const EventMark& m : decimator.marks()) {
        EXPECT_TRUE(m.sameLabel);
        EXPECT_EQ(m.first, "plane loaded");
        EXPECT_EQ(m.last, "plane loaded");
    }
}

TEST(ArmingChangeTest, OnlyAChangedWeaponArmedDatarefIsAnArmingChange) {
    const struct {
        const char* dataRef;
        long long before, after;
        const char* label;  // nullptr: not an arming change
    } kCases[] = {
        {"sim/cockpit/weapons/rockets_armed", 0, 1, "rockets armed"},
        {"sim/cockpit/weapons/missiles_armed", 1, 0, "missiles disarmed"},
        {"sim/cockpit/weapons/bombs_armed", 0, 2, "bombs armed"},
        {"sim/cockpit/weapons/bombs_armed", 1, 1, nullptr},
        {"sim/cockpit/weapons/_armed", 0, 1, nullptr},
        {"sim/cockpit/weapons/guns_selected", 0, 1, nullptr},
        {"kestrine/doors/door1_transit", 0, 1, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.dataRef);
        std::string label;
        EXPECT_EQ(orvane_sim::armingChange(c.dataRef, c.before, c.after, &label), c.label != nullptr);
        if (c.label) {
            EXPECT_EQ(label, c.label);
        }
    }
}
