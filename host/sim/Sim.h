// orvane-sim: the headless host as a program. It loads a built .xpl the way
// the simulator does (by the five entry points' names), gives it a simulator
// folder with a setup file, and plays scenarios against it. Its pieces:
//
//   Session.h    one host, one simulator folder, one plug-in (Options)
//   SimFolder.h  the simulator folder, safe for an author's own files
//   Loader.h     the plug-in library and its entry points
//   Scenario.h   the scenario language (Verbs.cpp) and runScenarioFile
//   Doors.h      the doors by name; Keys.h: key combinations
//   Chart.h      the trace and the chart
//   Travel.h     how long a door takes at a frame rate, measured
//   Check.h      the setup-file check (orvane-check, --check)
//   Suite.h      several scenarios, each in a process of its own; JUnit.h
#ifndef ORVANE_SIM_H
#define ORVANE_SIM_H

#include <cstdio>
#include <string>
#include <vector>

#include "Check.h"
#include "Doors.h"
#include "Format.h"
#include "Keys.h"
#include "Loader.h"
#include "Scenario.h"
#include "Session.h"
#include "SimFolder.h"
#include "Travel.h"

namespace orvane_sim {

using orvane_host::formatDecimal;
using orvane_host::formatSeconds;

}  // namespace orvane_sim

#if defined(_WIN32)
#if defined(ORVANE_SIM_BUILD)
#define ORVANE_SIM_API extern "C" __declspec(dllexport)
#else
#define ORVANE_SIM_API extern "C" __declspec(dllimport)
#endif
#else
#define ORVANE_SIM_API extern "C"
#endif

// The whole command line of orvane-sim; on Windows it lives in our
// XPLM_64.dll, with the host, and orvane-sim.exe only calls it.
ORVANE_SIM_API int orvane_sim_main(int argc, char** argv);

#endif  // ORVANE_SIM_H
