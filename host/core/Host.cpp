#include "Host.h"

#include "Buffers.h"

#include <algorithm>
#include <cstring>

namespace orvane_host {

namespace {

// The simulator's datarefs that follow the clock, as X-Plane publishes
// them: floats, read-only to plug-ins.
float runningTime(void* loops) { return static_cast<float>(static_cast<const FlightLoops*>(loops)->now()); }
float framePeriod(void* loops) { return static_cast<float>(static_cast<const FlightLoops*>(loops)->framePeriod()); }

}  // namespace

Host::Host() {
    // Datarefs read the one-plug-in fast path or the switching one.
    context.setOnChange([this] { datarefs.refreshReaders(); });
    datarefs.useLists(&lists);
    commands.useLists(&lists);
    defineClockDataRefs();
}

Host::~Host() {
    context.setOnChange(nullptr);
    if (current() == this) setCurrent(nullptr);
}

void Host::defineClockDataRefs() {
    DataAccessors clock;
    clock.type = kTypeFloat;
    clock.readRefcon = &loops;
    clock.readFloat = runningTime;
    datarefs.defineComputed("sim/time/total_running_time_sec", clock);
    // The simulator's network time: here the simulated clock as well.
    datarefs.defineComputed("sim/network/misc/network_time_sec", clock);
    clock.readFloat = framePeriod;
    datarefs.defineComputed("sim/operation/misc/frame_rate_period", clock);
    // No replay is modelled; a scenario may set it.
    datarefs.defineInt("sim/time/is_in_replay", 0);
}

void Host::reset() {
    faults.clear();
    log.clear();
    loaded.reset();
    context.reset();
    loops.reset();
    datarefs.reset();
    defineClockDataRefs();
    hotkeys.reset();
    commands.reset();
    menus.reset();
    plugins.reset();
    systemPath_.clear();
    aircraftPath_.clear();
    refuse_ = false;
}

std::string Host::givenPath(const std::string& hostPath, bool folder) const {
    const Plugin* caller = loaded.current();
    return caller ? caller->givenPath(hostPath, folder) : hostPath;
}

void Host::copySystemPath(char* out) const { copyToBuffer(givenPath(systemPath_, true), out, kSystemPathBufferSize); }

void Host::setRefuseRegistrations(bool refuse) {
    refuse_ = refuse;
    datarefs.setRefusing(refuse);
    hotkeys.setRefusing(refuse);
    commands.setRefusing(refuse);
    plugins.setRefusing(refuse);
    loops.setRefusing(refuse);
    menus.setRefusing(refuse);
}

}  // namespace orvane_host
