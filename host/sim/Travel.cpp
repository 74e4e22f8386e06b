#include "Travel.h"

#include <algorithm>
#include <cmath>

#include "DoorMotion.h"
#include "FlightLoops.h"
#include "Format.h"

namespace orvane_sim {

namespace {

// The door measured: a general door, whose opening ends as every door's does.
constexpr int kDoor = Orvane_RampDoor;

// The door measured, stepped as the plug-in's callback steps its own.
float stepMeasuredDoor(float elapsedSinceLastCall, float, int, void* refcon) {
    return Orvane_StepDoor(Orvane_DoorTable[kDoor], *static_cast<Orvane_DoorState*>(refcon), elapsedSinceLastCall);
}

long long micros(double seconds) { return std::llround(seconds * 1e6); }

}  // namespace

double measureOpening(float transitTime, double fps, std::vector<DoorPoint>* points) {
    if (points) points->clear();
    if (!(fps > 0.0) || transitTime == 0.0f || !std::isfinite(transitTime)) return -1.0;
    // The frames the opening may take: every step, each a transit time or a
    // count of frames, after half a second at rest; and some to spare.
    const double perStep = transitTime > 0.0f ? static_cast<double>(transitTime)
                                              : orvane_host::framesOfNegativeInterval(transitTime) / fps;
    const double frames = std::ceil((Orvane_FullTravelSteps * perStep + 1.0) * fps) + 200.0;
    if (frames > 1e6) return kOpeningTooLongToMeasure;
    Orvane_DoorState door = Orvane_LoadState(Orvane_DoorTable[kDoor]);
    door.TransitTime = transitTime;

    orvane_host::CallContext context;
    orvane_host::Faults faults(context);
    orvane_host::FlightLoops loops(faults, context);
    loops.setFrameRate(fps);
    // Registered as start-up registers it; commanded open a while later.
    loops.registerLoop(stepMeasuredDoor, Orvane_DoorFirstInterval, &door);
    loops.runFor(0.5);
    Orvane_CommandDoor(door, 1);
    const double commanded = loops.now();
    if (points) points->push_back({0, door.TransitData});
    const long limit = static_cast<long>(frames);
    double first = -1.0, result = -1.0;
    for (long frame = 0; frame < limit && result < 0.0; ++frame) {
        const int before = door.TransitData;
        loops.runFrames(1);
        if (points && door.TransitData != before) points->push_back({micros(loops.now() - commanded), door.TransitData});
        if (first < 0.0 && door.TransitData != Orvane_DoorClosed) first = loops.now();
        if (first >= 0.0 && door.LoopEnabled == 0) result = loops.now() - first;
    }
    loops.unregisterLoop(stepMeasuredDoor, &door);
    return result;
}

std::string travelTable() {
    static const double kRates[] = {20, 30, 45, 60, 90, 144};
    static const float kTransitTimes[] = {0.005f, 0.01f, 0.015f, 0.02f, 0.03f, 0.05f, 0.1f};
    std::string out = "| transit time | " + orvane_host::formatInteger(Orvane_FullTravelSteps) + " x it |";
    std::string rule = "|---|---|";
    for (double fps : kRates) {
        out += " " + orvane_host::formatDecimal(fps, 0) + " fps |";
        rule += "---|";
    }
    out += "\n" + rule + "\n";
    for (float t : kTransitTimes) {
        out += "| " + orvane_host::formatDecimal(t, 3) + " s | " +
               orvane_host::formatSeconds(Orvane_FullTravelSteps * static_cast<double>(t)) + " s |";
        for (double fps : kRates) out += " " + orvane_host::formatSeconds(measureOpening(t, fps)) + " s |";
        out += "\n";
    }
    return out;
}

}  // namespace orvane_sim
