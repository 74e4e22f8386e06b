// Arbitrary bytes as Orvane.ini, through the whole start-up: the setup-file
// path, the read and the parse, the hotkey registrations. What the plug-in
// did must be what a second reading of the file by the documented rules
// gives (ReferenceSetup.h): each door's transit time, each hotkey slot's
// key, modifiers and active flag, the registered hotkeys and every log line.
//
// Then the aircraft loads, the weapons that the file's last byte names are
// armed (its bits 1, 2 and 3: missiles, rockets, bombs), every registered key
// combination is pressed, two seconds of frames run, every combination is
// pressed again and half a second runs; the doors are compared with the
// reference model (ReferenceDoors.h) after each press and each frame. Nothing
// may be left registered after the stop.

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "FuzzPlugin.h"

using orvane_fuzz::DoorModel;
using orvane_fuzz::Fail;

namespace {

const char* const kArmedNames[] = {"sim/cockpit/weapons/missiles_armed", "sim/cockpit/weapons/rockets_armed",
                                   "sim/cockpit/weapons/bombs_armed"};

void PressEach(orvane_host::Host& host, const orvane_fuzz::SetupExpectation& expected, DoorModel& model) {
    std::set<std::pair<int, int>> combinations;
    for (const orvane_host::HotKeyInfo& hk : host.hotkeys.list()) combinations.insert({hk.key, hk.flags});
    for (const auto& c : combinations) {
        bool fired[orvane_fuzz::kDoors];
        const int expectedCount = orvane_fuzz::SlotsOnCombination(expected, (unsigned char)c.first, c.second, fired);
        const int count = host.hotkeys.press((unsigned char)c.first, c.second);
        if (count != expectedCount) Fail("key 0x%02X flags %d fired %d hotkeys, not %d", c.first, c.second, count, expectedCount);
        for (int d = 0; d < orvane_fuzz::kDoors; ++d)
            if (fired[d]) model.press(d);
        orvane_fuzz::CompareWithModel(host, model, "a press");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static orvane_host::Host host;
    static DoorModel model;
    static orvane_fuzz::FrameObserver observer(host, model);
    orvane_fuzz::WriteSetupFile(data, size);
    orvane_fuzz::FreshHost(host);
    observer.attach();
    model = DoorModel();
    const orvane_fuzz::SetupExpectation expected = orvane_fuzz::ReadSetupFileAsDocumented(data, size);
    // Frames bound the calls of a door loop, whatever transit time the file gives.
    host.loops.setFrameRate(60);
    host.plugins.setPresent(orvane_host::kDataRefEditor, size > 0 && (data[0] & 1));

    if (host.plugin.start() != 1) Fail("XPluginStart did not return 1");
    orvane_fuzz::CheckStart(host, expected, model, 0);
    observer.started();
    host.plugin.enable();
    if (!host.plugin.sendMessage(0, XPLM_MSG_PLANE_LOADED, nullptr)) Fail("the aircraft-loaded message was not delivered");
    model.planeLoaded = true;
    const uint8_t weapons = size > 0 ? data[size - 1] : 0;
    for (int w = 0; w < 3; ++w) host.datarefs.defineInt(kArmedNames[w], (weapons >> (w + 1)) & 1);

    PressEach(host, expected, model);
    host.loops.runFrames(120);
    PressEach(host, expected, model);
    host.loops.runFrames(30);
    host.plugin.stop();
    observer.stopped();
    if (!host.plugin.hygieneFaults().empty()) Fail("%s", host.plugin.hygieneFaults().front().c_str());
    for (const std::string& fault : host.faults.lines()) {
        Fail("host fault: %s", fault.c_str());
    }
    // What the host holds goes now, so that an input frees what it allocates
    // and libFuzzer's leak check has nothing to look into.
    host.reset();
    return 0;
}
