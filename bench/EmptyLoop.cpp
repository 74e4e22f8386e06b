// The reference callback, in a file of its own like the plug-in's callbacks,
// so that nothing about it is known where it is called.
#include "BenchSetup.h"

namespace orvane_bench {

float EmptyFlightLoop(float, float, int, void*) { return 0.0f; }

XPLMFlightLoop_f volatile gEmptyLoops[kFrameLoops] = {
    EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop,
    EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop, EmptyFlightLoop,
};

}  // namespace orvane_bench
