#include "Travel.h"

#include <algorithm>
#include <cmath>

#include "Format.h"
#include "Host.h"
#include "Orvane_Internal.h"

namespace orvane_sim {

namespace {

// The door measured: a general door, whose opening ends as every door's does.
constexpr int kDoor = 3;

}  // namespace

double measureOpening(float transitTime, double fps) {
    if (!(fps > 0.0) || transitTime == 0.0f || !std::isfinite(transitTime)) return -1.0;
    // The frames the opening may take: 99 steps, each a transit time or a
    // count of frames, after half a second at rest; and some to spare.
    const double perStep = transitTime > 0.0f ? static_cast<double>(transitTime) : std::max(1.0, std::round(-static_cast<double>(transitTime))) / fps;
    const double frames = std::ceil((99.0 * perStep + 1.0) * fps) + 200.0;
    if (frames > 1e6) return kOpeningTooLongToMeasure;
    const Orvane_DoorVars& door = Orvane_Doors[kDoor];
    const float time = *door.TransitTime, carry = *door.TransitCarry;
    const int data = *door.TransitData, moving = *door.LoopEnabled, mode = *door.Mode, toggle = *door.TransitToggle;

    orvane_host::Host host;
    orvane_host::CurrentHost current(host);
    host.loops.setFrameRate(fps);
    *door.TransitTime = transitTime;
    *door.TransitData = 0;
    *door.LoopEnabled = 0;
    *door.TransitCarry = -1.0f;
    // Registered as start-up registers it; commanded open a while later.
    host.loops.registerLoop(Orvane_DoorLoops[kDoor], 0.01f, nullptr);
    host.loops.runFor(0.5);
    *door.Mode = 0;
    *door.TransitToggle = 1;
    *door.LoopEnabled = 1;
    const long limit = static_cast<long>(frames);
    double first = -1.0, result = -1.0;
    for (long frame = 0; frame < limit && result < 0.0; ++frame) {
        host.loops.runFrames(1);
        if (first < 0.0 && *door.TransitData != 0) first = host.loops.now();
        if (first >= 0.0 && *door.LoopEnabled == 0) result = host.loops.now() - first;
    }
    host.loops.unregisterLoop(Orvane_DoorLoops[kDoor], nullptr);

    *door.TransitTime = time;
    *door.TransitCarry = carry;
    *door.TransitData = data;
    *door.LoopEnabled = moving;
    *door.Mode = mode;
    *door.TransitToggle = toggle;
    return result;
}

std::string travelTable() {
    static const double kRates[] = {20, 30, 45, 60, 90, 144};
    static const float kTransitTimes[] = {0.005f, 0.01f, 0.015f, 0.02f, 0.03f, 0.05f, 0.1f};
    std::string out = "| transit time | 99 x it |";
    std::string rule = "|---|---|";
    for (double fps : kRates) {
        out += " " + orvane_host::formatDecimal(fps, 0) + " fps |";
        rule += "---|";
    }
    out += "\n" + rule + "\n";
    for (float t : kTransitTimes) {
        out += "| " + orvane_host::formatDecimal(t, 3) + " s | " + orvane_host::formatSeconds(99.0 * t) + " s |";
        for (double fps : kRates) out += " " + orvane_host::formatSeconds(measureOpening(t, fps)) + " s |";
        out += "\n";
    }
    return out;
}

}  // namespace orvane_sim
