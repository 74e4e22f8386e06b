// Arbitrary sequences of commands and steps against the doors: key presses,
// arming changes, messages, step calls, frames, stops and starts, each
// compared with the reference model of the doors (ReferenceDoors.h) after
// every operation and every frame.
//
// An input that holds "%%" begins with its own Orvane.ini, up to the "%%"
// (odd and shared transit times and keys), read at every start and checked
// against the reference reading (ReferenceSetup.h); without one, every door
// steps every 0.01 s on a key of its own. The rest names operations, one byte
// each (some take the next bytes as arguments); other bytes are skipped, so
// the seeds read as text.
//
//   k d   the hotkey callback with door d's reference text ('0'..'6'), or
//         with a text that names no door or names one as atoi reads it
//         ('7'.. and other bytes)
//   p d   the host sends the key event door d's hotkey is registered for
//         (every door on that combination moves)
//   o d k door d's X-Plane command k (byte % 3: toggle, open, close), run
//         once by the host; O d k: begun, held for a frame, ended
//   s d   one call of door d's step callback, 0.01 s after the last
//   S d   door d's step callback until its travel ends: at most 99 calls,
//         since every call takes a step
//   a w v weapon w (byte % 3: missiles, rockets, bombs) armed with value v
//         ('0' is 0, '1' is 1, any other byte its signed value)
//   w     the arming watcher's poll (OrvaneLoopCB2); c: CheckDataRefs alone
//   l     the aircraft-loaded message; m f g p: a message from plug-in f to
//         the plug-in, number 102 + g (a signed byte), parameter 0 or 1
//   e     the editor announcement; E: DataRefEditor loaded or not
//   t n   the host runs (n % 32) + 1 frames; T: 120 frames
//   R     frames until every door of a transit time up to 0.2 s (or up to 10
//         frames) that moves has come to rest, within its travel's time
//   f n   the frame rate: 20, 60, 100 or 144 (n % 4); 100 at first
//   x     the plug-in stops; y: it starts again; r: both
//   d     the plug-in is disabled, or enabled again
//
// An input runs at most 4096 operations, 3000 frames and four starts (the
// operations that run frames, or start the plug-in, are skipped after
// that): the slowest door 'R' waits for (0.2 s a step) travels in 2,851
// frames at 144 fps, and every start reads the input's setup file again,
// which the setup_file target covers; more only repeats what was checked,
// at a cost that a long run pays in executions.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "FuzzPlugin.h"

using orvane_fuzz::CompareWithModel;
using orvane_fuzz::DoorModel;
using orvane_fuzz::Fail;
using orvane_fuzz::kDoors;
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

// Reference texts the host never hands back, and the door atoi makes of each (-1: none).
const char* const kOtherReferences[] = {"07", "-1", "99", "", "x", " 6", "+2", "2147483648", "6x"};
const int kOtherReferenceDoors[] = {-1, -1, -1, 0, 0, 6, 2, -1, 6};
const char* const kArmedNames[] = {"sim/cockpit/weapons/missiles_armed", "sim/cockpit/weapons/rockets_armed",
                                   "sim/cockpit/weapons/bombs_armed"};
const char* const kCommandDoors[] = {"missile_door", "rocket_door", "bomb_door", "ramp_door", "door1", "door2", "door3"};
const char* const kCommandKinds[] = {"toggle", "open", "close"};
const double kFrameRates[] = {20, 60, 100, 144};
const int kMaxOperations = 4096;
const long kMaxFrames = 3000;
const int kMaxStarts = 4;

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

int DoorOf(uint8_t byte) { return (byte >= '0' && byte <= '6') ? byte - '0' : byte % kDoors; }

struct Run {
    Host& host;
    DoorModel& model;
    orvane_fuzz::FrameObserver& observer;
    orvane_fuzz::SetupExpectation expected;

    bool started() const { return host.plugin.state() == PluginState::Started || host.plugin.state() == PluginState::Enabled; }
    // X-Plane calls back a plug-in that is not enabled for nothing: no
    // hotkey, command handler or flight loop of its.
    bool enabled() const { return host.plugin.state() == PluginState::Enabled; }

    void start() {
        if (host.plugin.state() != PluginState::Loaded) return;
        const size_t logFrom = host.log.text().size();
        if (host.plugin.start() != 1) Fail("XPluginStart did not return 1");
        orvane_fuzz::CheckStart(host, expected, model, logFrom);
        observer.started();
        host.plugin.enable();
    }

    void stop() {
        if (host.plugin.state() == PluginState::Loaded) return;
        host.plugin.stop();
        observer.stopped();
        if (!host.plugin.hygieneFaults().empty()) Fail("%s", host.plugin.hygieneFaults().front().c_str());
        CompareWithModel(host, model, "the stop");
    }

    // A direct call of the door's step callback, 0.01 s after its last.
    void step(int door) {
        const float interval = Orvane_DoorLoops[door](0.01f, 0.01f, 1, nullptr);
        if (!(interval == model.doors[door].transit)) Fail("door %d: its step returned %g, not its transit time", door, interval);
        std::string why;
        if (!model.step(door, 0.01f, Orvane_DoorStates.Door[door].TransitData, &why)) Fail("%s, at a direct call", why.c_str());
        CompareWithModel(host, model, "a step");
    }

    void press(int door) {
        const orvane_fuzz::ExpectedSlot& slot = expected.slots[door];
        if (!started() || !slot.active) return;
        bool fired[kDoors];
        int want = orvane_fuzz::SlotsOnCombination(expected, (unsigned char)(slot.key & 0xFF), slot.registeredFlags, fired);
        if (!enabled()) want = 0;
        const int got = host.hotkeys.press((unsigned char)(slot.key & 0xFF), slot.registeredFlags);
        if (got != want) Fail("door %d: its key combination fired %d hotkeys, not %d", door, got, want);
        for (int d = 0; d < kDoors && enabled(); ++d)
            if (fired[d]) model.press(d);
        CompareWithModel(host, model, "a key press");
    }

    void command(int door, int kind, bool held) {
        if (!started()) return;  // stopped: no handler, X-Plane keeps the command
        const std::string name = std::string("kestrine/doors/") + kCommandDoors[door] + "_" + kCommandKinds[kind];
        void* ref = host.commands.find(name.c_str());
        if (ref == nullptr) Fail("no command %s", name.c_str());
        orvane_host::CommandRun begun;
        if (held) {
            begun = host.commands.begin(ref);
        } else {
            begun = host.commands.once(ref);
        }
        // The plug-in's one handler, at the beginning (and the end, for once).
        const int want = enabled() ? (held ? 1 : 2) : 0;
        if (begun.called != want) Fail("%s called its handler %d times, not %d", name.c_str(), begun.called, want);
        if (enabled()) {
            if (kind == 0) model.press(door);
            else model.command(door, kind == 1);
        }
        CompareWithModel(host, model, "a command");
        if (held) {
            host.loops.runFrames(1);
            host.commands.continueHeld();
            host.commands.end(ref);
            CompareWithModel(host, model, "a held command");
        }
    }

    // Frames until each door that travels fast enough has been at rest once.
    void settle() {
        const double fps = host.loops.frameRate();
        long frames = 0;
        bool waiting[kDoors];
        for (int d = 0; d < kDoors; ++d) {
            const float t = model.doors[d].transit;
            const bool fast = (t > 0.0f && t <= 0.2f) || (t < 0.0f && t >= -10.0f);
            waiting[d] = enabled() && fast && model.doors[d].moving != 0;
            if (!waiting[d]) continue;
            // A negative transit time is a count of frames, at least one.
            const double perStep =
                t > 0.0f ? std::max<double>(t, 1.0 / fps) : std::max(1.0, std::round(static_cast<double>(-t))) / fps;
            // The watcher may turn a closing weapon door back once while it
            // waits (armed rockets or bombs hold their doors open, armed
            // missiles open theirs once): up to a second travel.
            const double travels = d <= 2 ? 2.0 : 1.0;  // the missile, rocket and bomb doors
            frames = std::max(frames, static_cast<long>(std::ceil((travels * 100.0 * perStep + 0.02) * fps)) + 2);
        }
        for (long i = 0; i < frames; ++i) {
            host.loops.runFrames(1);
            bool any = false;
            for (int d = 0; d < kDoors; ++d) {
                if (waiting[d] && model.doors[d].moving == 0) waiting[d] = false;
                any = any || waiting[d];
            }
            if (!any) return;
        }
        for (int d = 0; d < kDoors; ++d)
            if (waiting[d])
                Fail("door %d, transit time %g s, still moves (at %d) after %ld frames: it never comes to rest", d,
                     model.doors[d].transit, model.doors[d].position, frames);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Host host;
    static DoorModel model;
    static orvane_fuzz::FrameObserver observer(host, model);
    const uint8_t* ops = data;
    size_t opsSize = size;
    const uint8_t* setup = reinterpret_cast<const uint8_t*>(kSetupFile);
    size_t setupSize = strlen(kSetupFile);
    for (size_t i = 0; i + 1 < size; ++i) {
        if (data[i] == '%' && data[i + 1] == '%') {
            setup = data;
            setupSize = i;
            ops = data + i + 2;
            opsSize = size - i - 2;
            break;
        }
    }
    orvane_fuzz::WriteSetupFile(setup, setupSize);
    orvane_fuzz::FreshHost(host);
    observer.attach();
    model = DoorModel();
    Run run{host, model, observer, orvane_fuzz::ReadSetupFileAsDocumented(setup, setupSize)};
    host.loops.setFrameRate(100);
    run.start();

    Input in(ops, opsSize);
    int starts = 1;
    for (int count = 0; !in.done() && count < kMaxOperations; ++count) {
        const uint8_t op = in.next();
        if ((op == 'y' || op == 'r') && ++starts > kMaxStarts) continue;
        if (host.loops.cycles() > kMaxFrames && (op == 't' || op == 'T' || op == 'R' || op == 'O')) continue;
        switch (op) {
        case 'k': {
            const uint8_t byte = in.next();
            int door = -1;
            char reference[16];
            if (byte >= '0' && byte <= '6') {
                Orvane_WriteHotKeyReference(byte - '0', reference, sizeof reference);
                door = byte - '0';
            } else {
                const size_t n = sizeof kOtherReferences / sizeof kOtherReferences[0];
                strcpy(reference, kOtherReferences[byte % n]);
                door = kOtherReferenceDoors[byte % n];
            }
            Orvane_HotKeyCallback(reference);
            if (door >= 0) model.press(door);
            CompareWithModel(host, model, "a hotkey callback");
            break;
        }
        case 'p': run.press(DoorOf(in.next())); break;
        case 'o':
        case 'O': {
            const int door = DoorOf(in.next());
            run.command(door, in.next() % 3, op == 'O');
            break;
        }
        case 's': run.step(DoorOf(in.next())); break;
        case 'S': {
            const int door = DoorOf(in.next());
            for (int i = 0; i < 99 && model.doors[door].moving != 0; ++i) run.step(door);
            if (model.doors[door].moving != 0) Fail("door %d still moves after 99 calls of its step", door);
            break;
        }
        case 'a': {
            const int weapon = in.next() % 3;
            const uint8_t byte = in.next();
            const int value = byte == '0' ? 0 : byte == '1' ? 1 : (int)(int8_t)byte;
            host.datarefs.defineInt(kArmedNames[weapon], value);
            break;
        }
        case 'w':
        case 'c': {
            int armed[3];
            for (int w = 0; w < 3; ++w) armed[w] = host.datarefs.readInt(kArmedNames[w]).value;
            if (op == 'w') {
                OrvaneLoopCB2(0.1f, 0.1f, 1, nullptr);
            } else {
                CheckDataRefs();
            }
            if (op == 'c' || model.planeLoaded) model.watch(armed[0], armed[1], armed[2]);
            CompareWithModel(host, model, op == 'w' ? "a watcher poll" : "CheckDataRefs");
            break;
        }
        case 'l':
            XPluginReceiveMessage(XPLM_PLUGIN_XPLANE, XPLM_MSG_PLANE_LOADED, nullptr);
            model.planeLoaded = true;
            CompareWithModel(host, model, "the aircraft-loaded message");
            break;
        case 'm': {
            const int from = (int)(int8_t)in.next() % 4;
            const int message = (int)(int8_t)in.next() + 102;
            const intptr_t param = in.next() & 1;
            XPluginReceiveMessage(from, message, (void*)param);
            // From X-Plane: the user's aircraft loaded, or placed at an airport.
            if (from == XPLM_PLUGIN_XPLANE && ((message == XPLM_MSG_PLANE_LOADED && param == 0) || message == XPLM_MSG_AIRPORT_LOADED))
                model.planeLoaded = true;
            CompareWithModel(host, model, "a message");
            break;
        }
        case 'e': OrvaneLoopCB(1.0f, 1.0f, 1, nullptr); break;
        case 'E': host.plugins.setPresent(orvane_host::kDataRefEditor, !host.plugins.present(orvane_host::kDataRefEditor)); break;
        case 't': host.loops.runFrames(in.next() % 32 + 1); break;
        case 'T': host.loops.runFrames(120); break;
        case 'R': run.settle(); break;
        case 'f': host.loops.setFrameRate(kFrameRates[in.next() % 4]); break;
        case 'x': run.stop(); break;
        case 'y': run.start(); break;
        case 'r': run.stop(); run.start(); break;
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
    run.stop();
    if (!host.faults.lines().empty()) Fail("host fault: %s", host.faults.lines().front().c_str());
    // What the host holds goes now, so that an input frees what it allocates
    // and libFuzzer's leak check has nothing to look into.
    host.reset();
    return 0;
}
