// Arbitrary sequences of commands and steps against the doors: key presses,
// arming changes, messages, step calls, frames, stops and starts. Each input
// byte that names an operation below does it (some take the next byte as an
// argument); other bytes are skipped, so the seeds read as text.
//
//   k d   the hotkey callback with door d's reference text ('0'..'6'), or
//         with a text that names no door ('7'.. and other bytes)
//   p d   the host presses door d's key combination
//   o d k door d's X-Plane command k (byte % 3: toggle, open, close), run
//         once by the host; O d k: begun, held for a frame, ended
//   s d   one call of door d's step callback
//   S d   door d's step callback until its travel ends (at most 200 calls)
//   a w v weapon w (byte % 3: missiles, rockets, bombs) armed with value v
//         ('0' is 0, '1' is 1, any other byte its signed value)
//   w     the arming watcher's poll (OrvaneLoopCB2); c: CheckDataRefs alone
//   l     the host's aircraft-loaded message
//   m f g a message from plug-in f to the plug-in, number g, parameter 0 or 1
//   e     the editor announcement; E: DataRefEditor loaded or not
//   t n   the host runs (n % 32) + 1 frames; T: 120 frames
//   x     the plug-in stops; y: it starts again; r: both
//   d     the plug-in is disabled, or enabled again
//
// After every operation the doors must satisfy orvane_fuzz::CheckDoors; after
// every step call the step value has moved by at most one and a travel that
// reached its end has cleared the moving flag.

#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzPlugin.h"

using orvane_fuzz::CheckDoors;
using orvane_fuzz::Fail;
using orvane_host::Host;
using orvane_host::PluginState;

namespace {

// Every door moves one step a frame at 100 frames a second.
const char kSetupFile[] =
    "[CONFIG]\n"
    "MISSILEDOORTRANSITTIME = 0.01\nMISSILEDOORHOTKEY = F1\nMISSILEDOORHOTKEYMODIFIERS = SHIFT\n"
    "ROCKETDOORTRANSITTIME = 0.01\nROCKETDOORHOTKEY = F2\n"
    "BOMBDOORTRANSITTIME = 0.01\nBOMBDOORHOTKEY = F3\nBOMBDOORHOTKEYMODIFIERS = CONTROL+ALT\n"
    "RAMPDOORTRANSITTIME = 0.01\nRAMPDOORHOTKEY = R\n"
    "DOOR1TRANSITTIME = 0.01\nDOOR1HOTKEY = 1\n"
    "DOOR2TRANSITTIME = 0.01\nDOOR2HOTKEY = 2\n"
    "DOOR3TRANSITTIME = 0.01\nDOOR3HOTKEY = 3\n";

const char* const kOtherReferences[] = {"07", "-1", "99", "", "x", " 6", "+2", "2147483648", "6x"};
const char* const kArmedNames[] = {"sim/cockpit/weapons/missiles_armed", "sim/cockpit/weapons/rockets_armed",
                                   "sim/cockpit/weapons/bombs_armed"};

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

int DoorOf(uint8_t byte) { return (byte >= '0' && byte <= '6') ? byte - '0' : byte % Orvane_DoorCount; }

void Step(Host& host, int door) {
    const Orvane_DoorVars& vars = Orvane_Doors[door];
    const int before = *vars.TransitData;
    const int moving = *vars.LoopEnabled;
    const float interval = Orvane_DoorLoops[door](0.01f, 0.01f, 1, nullptr);
    const int after = *vars.TransitData;
    if (interval != *vars.TransitTime) Fail("door %d: step returned %g, not its transit time", door, interval);
    if (after - before > 1 || before - after > 1) Fail("door %d: one step moved %d to %d", door, before, after);
    if (!moving && after != before) Fail("door %d: a door at rest moved from %d to %d", door, before, after);
    if (moving && ((*vars.Mode == 0 && after >= 99) || (*vars.Mode == 1 && after <= 0)) && *vars.LoopEnabled != 0)
        Fail("door %d: travel ended at %d with the moving flag still set", door, after);
    CheckDoors(host, "a step");
}

void Press(Host& host, int door) {
    if (Orvane_Hotkeys[door].GetHotKeyActive() == 0 || host.plugin.state() == PluginState::Loaded) return;
    char key = 0;
    int flags = 0;
    host.hotkeys.info(Orvane_HotKey[door], &key, &flags, nullptr, nullptr);
    if (host.hotkeys.press((unsigned char)key, flags) != 1) Fail("door %d: its key fired no hotkey", door);
}

void Start(Host& host) {
    if (host.plugin.state() != PluginState::Loaded) return;
    if (host.plugin.start() != 1) Fail("XPluginStart did not return 1");
    host.plugin.enable();
}

void Stop(Host& host) {
    if (host.plugin.state() == PluginState::Loaded) return;
    host.plugin.stop();
    if (!host.plugin.hygieneFaults().empty()) Fail("%s", host.plugin.hygieneFaults().front().c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orvane_fuzz::WriteSetupFile(kSetupFile, strlen(kSetupFile));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Host host;
    orvane_fuzz::FreshHost(host);
    host.loops.setFrameRate(100);
    Start(host);
    CheckDoors(host, "the start");

    Input in(data, size);
    while (!in.done()) {
        const uint8_t op = in.next();
        switch (op) {
        case 'k': {
            const uint8_t byte = in.next();
            if (byte >= '0' && byte <= '6') {
                char reference[3];
                snprintf(reference, sizeof reference, "%02d", byte - '0');
                Orvane_HotKeyCallback(reference);
            } else {
                const size_t n = sizeof kOtherReferences / sizeof kOtherReferences[0];
                char reference[16];
                strcpy(reference, kOtherReferences[byte % n]);
                Orvane_HotKeyCallback(reference);
            }
            CheckDoors(host, "a hotkey callback");
            break;
        }
        case 'p': Press(host, DoorOf(in.next())); CheckDoors(host, "a key press"); break;
        case 'o':
        case 'O': {
            const int door = DoorOf(in.next());
            void* command = gOrvane_Commands[door * 3 + in.next() % 3];
            if (host.plugin.state() == PluginState::Loaded) break;  // stopped: no handler, X-Plane keeps the command
            if (op == 'o') {
                host.commands.once(command);
            } else {
                host.commands.begin(command);
                host.loops.runFrames(1);
                host.commands.continueHeld();
                host.commands.end(command);
            }
            CheckDoors(host, "a command");
            break;
        }
        case 's': Step(host, DoorOf(in.next())); break;
        case 'S': {
            const int door = DoorOf(in.next());
            for (int i = 0; i < 200 && *Orvane_Doors[door].LoopEnabled != 0; ++i) Step(host, door);
            break;
        }
        case 'a': {
            const int weapon = in.next() % 3;
            const uint8_t byte = in.next();
            const int value = byte == '0' ? 0 : byte == '1' ? 1 : (int)(int8_t)byte;
            host.datarefs.defineInt(kArmedNames[weapon], value);
            break;
        }
        case 'w': OrvaneLoopCB2(0.1f, 0.1f, 1, nullptr); CheckDoors(host, "a watcher poll"); break;
        case 'c': CheckDataRefs(); CheckDoors(host, "CheckDataRefs"); break;
        case 'l': XPluginReceiveMessage(XPLM_PLUGIN_XPLANE, XPLM_MSG_PLANE_LOADED, nullptr); break;
        case 'm': {
            const int from = (int)(int8_t)in.next();
            const int message = (int)(int8_t)in.next() + 102;
            XPluginReceiveMessage(from % 4, message, (void*)(intptr_t)(in.next() & 1));
            break;
        }
        case 'e': OrvaneLoopCB(1.0f, 1.0f, 1, nullptr); break;
        case 'E': host.plugins.setPresent(orvane_host::kDataRefEditor, !host.plugins.present(orvane_host::kDataRefEditor)); break;
        case 't': host.loops.runFrames(in.next() % 32 + 1); CheckDoors(host, "frames"); break;
        case 'T': host.loops.runFrames(120); CheckDoors(host, "frames"); break;
        case 'x': Stop(host); break;
        case 'y': Start(host); CheckDoors(host, "a start"); break;
        case 'r': Stop(host); Start(host); CheckDoors(host, "a restart"); break;
        case 'd':
            if (host.plugin.state() == PluginState::Enabled) {
                host.plugin.disable();
            } else if (host.plugin.state() == PluginState::Started) {
                host.plugin.enable();
            }
            break;
        default: break;
        }
    }
    Stop(host);
    if (!host.faults.lines().empty()) Fail("host fault: %s", host.faults.lines().front().c_str());
    return 0;
}
