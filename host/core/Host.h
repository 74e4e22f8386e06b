// The headless host: the simulator's side of the plug-in interface, without
// the simulator. One object per concern, each with one reason to change:
//
//   context   which plug-in's code is running                    CallContext.h
//   loops     the simulated clock and the flight-loop scheduler  FlightLoops.h
//   datarefs  the simulator's datarefs and the plug-ins'         DataRefs.h, DataAccess.cpp
//   hotkeys   hotkeys and key presses                            HotKeys.h
//   commands  X-Plane commands and their handlers                Commands.h
//   menus     the Plugins menu and the plug-ins' menus           Menus.h
//   loaded    the plug-ins loaded, in load order                 PluginList.h, Plugin.h
//   plugin    the first of them (in unit tests, the one linked in)
//   plugins   the plug-ins as each sees the others (dataref      Plugins.h
//             browsers' stand-ins too), messages, their info
//   log       Log.txt                                            Log.h
//   faults    misuse of the host, one line each                  Faults.h
//   lists     X-Plane's lists of its datarefs and commands       XPlaneLists.h
//
// The XPLM operations (xplm_ops.cpp, xplm_more.cpp) forward to the current
// Host. Everything runs on one thread, as in the simulator.
#ifndef ORVANE_HOST_HOST_H
#define ORVANE_HOST_HOST_H

#include <string>

#include "CallContext.h"
#include "Commands.h"
#include "DataRefs.h"
#include "Faults.h"
#include "FlightLoops.h"
#include "HotKeys.h"
#include "Log.h"
#include "Menus.h"
#include "Plugin.h"
#include "PluginList.h"
#include "Plugins.h"
#include "Types.h"
#include "XPlaneLists.h"

namespace orvane_host {

class Host : public Uncopyable {
public:
    Host();
    ~Host();

    // The host the XPLM operations forward to; null means they do nothing.
    static Host* current();
    static void setCurrent(Host* host);

    // Back to a fresh state; the log echo and the cycle hook are kept.
    void reset();

    // The simulator's folder, as the host writes paths; XPLMGetSystemPath
    // gives it in the calling plug-in's form.
    void setSystemPath(const std::string& path) { systemPath_ = path; }
    const std::string& systemPath() const { return systemPath_; }
    // Writes at most kSystemPathBufferSize bytes, always terminated.
    void copySystemPath(char* out) const;
    // The user's aircraft, as the host writes paths (empty: none).
    void setAircraftPath(const std::string& path) { aircraftPath_ = path; }
    const std::string& aircraftPath() const { return aircraftPath_; }
    // A host path in the form the plug-in whose code is running is given paths.
    std::string givenPath(const std::string& hostPath, bool folder) const;

    // A host short of everything: dataref look-ups, dataref and hotkey
    // registrations, command, flight-loop and menu creation return NULL and
    // plug-in look-ups -1; the NULL handles it gave out may be handed back
    // without a fault. Registered flight loops, the log and the paths work
    // as usual. reset() turns it off.
    void setRefuseRegistrations(bool refuse);
    bool refusesRegistrations() const { return refuse_; }

    CallContext context;
    Faults faults{context};
    XPlaneLists lists;
    Log log;
    FlightLoops loops{faults, context};
    DataRefs datarefs{faults, context};
    HotKeys hotkeys{faults, context};
    Commands commands{faults, context};
    Menus menus{faults, context};
    PluginList loaded{PluginWorld{faults, context, loops, datarefs, hotkeys, commands, menus}};
    Plugin& plugin = loaded.first();
    Plugins plugins{faults, context, loaded};

private:
    // Those of the simulator's datarefs that follow its clock.
    void defineClockDataRefs();

    std::string systemPath_;
    std::string aircraftPath_;
    bool refuse_ = false;
};

// Makes a host current for a scope and restores the previous one after.
class CurrentHost : public Uncopyable {
public:
    explicit CurrentHost(Host& host) : previous_(Host::current()) { Host::setCurrent(&host); }
    ~CurrentHost() { Host::setCurrent(previous_); }

private:
    Host* previous_;
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_HOST_H
