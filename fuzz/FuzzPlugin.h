// What both fuzz targets share: the plug-in's code linked with the in-process
// host, a simulator folder of their own, a way to put the plug-in back to
// its state at load between two inputs, and the checks of what the plug-in
// did against the reference models (ReferenceSetup.h, ReferenceDoors.h).
#ifndef ORVANE_FUZZ_FUZZPLUGIN_H
#define ORVANE_FUZZ_FUZZPLUGIN_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFail.h"
#include "Host.h"
#include "LinkedPlugin.h"
#include "Orvane_Plugin.h"
#include "ReferenceDoors.h"
#include "ReferenceSetup.h"

namespace orvane_fuzz {

// The simulator folder, made on first use and removed at exit; its setup
// file is Resources/plugins/Orvane/Orvane.ini.
const std::string& SimFolder();
// Its Resources/plugins/Orvane/Orvane.ini, beside the .xpl the host names.
std::string SetupFilePath();
void WriteSetupFile(const void* data, std::size_t size);

// Resets the plug-in and the host, attaches the plug-in's entry points and
// makes the host current.
void FreshHost(orvane_host::Host& host);

// The invariants of the doors at any moment: every step value 0..99, a door
// at rest exactly at 0 or 99, every flag within its values, the datarefs
// reading the step values. `when` names the last operation in the report.
void CheckDoors(orvane_host::Host& host, const char* when);
// The plug-in's doors against the model's, and the invariants.
void CompareWithModel(orvane_host::Host& host, const DoorModel& model, const char* when);

// After XPluginStart: the log lines from byte `logFrom` of the log, the
// transit times, the hotkey slots and the registered hotkeys against what the
// reference reading of the setup file expects. Then takes the start into the
// model, with the plug-in's transit times once they agree with the reading's.
void CheckStart(orvane_host::Host& host, const SetupExpectation& expected, DoorModel& model, std::size_t logFrom);

// The hotkeys a press of this key and these flags fires: the active slots
// registered with it, by slot.
int SlotsOnCombination(const SetupExpectation& expected, unsigned char key, int flags, bool fired[kDoors]);

// Keeps the model in step with the host's frames: after every flight-loop
// cycle it takes the watcher's poll and each door's call that the host made
// into the model, with the elapsed time the host gave, and compares. A door
// whose step callback is not called within its transit time (or its frame
// count) and a frame fails: a door that never progresses.
class FrameObserver {
public:
    FrameObserver(orvane_host::Host& host, DoorModel& model) : host_(host), model_(model) {}
    // The host calls onCycle after every cycle from here on.
    void attach();
    // After XPluginStart, which registered the loops, and XPluginStop.
    void started();
    void stopped() { started_ = false; }

private:
    static void OnCycle(void* self);
    void onCycle();

    orvane_host::Host& host_;
    DoorModel& model_;
    bool started_ = false;
    long calls_[kDoors + 1] = {};  // the host's count of calls, the watcher's then each door's
    double lastCall_[kDoors] = {};
    long lastCycle_[kDoors] = {};
    double lastPoll_ = 0.0;
    double pollInterval_ = 1.0;
    double doorInterval_[kDoors] = {};
};

}  // namespace orvane_fuzz

#endif  // ORVANE_FUZZ_FUZZPLUGIN_H
