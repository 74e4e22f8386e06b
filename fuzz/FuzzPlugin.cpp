#include "FuzzPlugin.h"

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace orvane_fuzz {

namespace {
std::string gSimFolder;
void RemoveSimFolder() {
    std::error_code ignored;
    if (!gSimFolder.empty()) std::filesystem::remove_all(gSimFolder, ignored);
}

// The door datarefs' handles in the current host, found at each start.
void* gDoorHandles[Orvane_DoorCount];

const char* const kArmedNames[] = {"sim/cockpit/weapons/missiles_armed", "sim/cockpit/weapons/rockets_armed",
                                   "sim/cockpit/weapons/bombs_armed"};

// Within two floats of each other: the plug-in's reading of a number is not
// the correctly rounded one that strtod gives the reference.
bool CloseFloats(float got, float want) {
    if (got == want) return true;
    float low = want, high = want;
    for (int i = 0; i < 2; ++i) {
        low = std::nextafter(low, -INFINITY);
        high = std::nextafter(high, INFINITY);
    }
    return got >= low && got <= high;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t begin = 0; begin < text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) Fail("the log ends without a line feed: %s", text.c_str() + begin);
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

const std::string& SimFolder() {
    if (gSimFolder.empty()) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvane-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) Fail("cannot make a folder from %s", pattern.c_str());
        gSimFolder = pattern + "/";
        std::filesystem::create_directories(gSimFolder + "Resources/plugins/Orvane");
        atexit(RemoveSimFolder);
    }
    return gSimFolder;
}

std::string SetupFilePath() { return SimFolder() + "Resources/plugins/Orvane/Orvane.ini"; }

void WriteSetupFile(const void* data, std::size_t size) {
    const std::string path = SetupFilePath();
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr) Fail("cannot write %s", path.c_str());
    if (size > 0 && fwrite(data, 1, size, file) != size) Fail("short write to %s", path.c_str());
    fclose(file);
}

void FreshHost(orvane_host::Host& host) {
    Orvane_ResetToLoadValues();
    orvane_host::Host::setCurrent(&host);
    host.reset();
    host.setSystemPath(SimFolder());
    // Installed as X-Plane has it: the setup file is found beside the .xpl.
    host.plugin.attach(LinkedPluginEntryPoints(), SimFolder() + "Resources/plugins/Orvane/lin_x64/Orvane.xpl");
    for (void*& handle : gDoorHandles) handle = nullptr;
}

namespace {

// What breaks the invariants of the doors, or empty; `throughHost`: the
// host's reading of each door's dataref too.
std::string DoorProblem(orvane_host::Host& host, bool throughHost) {
    char problem[160];
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        const Orvane_DoorState& door = Orvane_DoorStates.Door[i];
        const int value = door.TransitData;
        const int read = throughHost && gDoorHandles[i] != nullptr ? host.datarefs.getInt(gDoorHandles[i]) : value;
        const bool resting = door.LoopEnabled == 0;
        if (Orvane_DataRefReaders[i](nullptr) == value && read == value && value >= 0 && value <= 99 &&
            (door.LoopEnabled == 0 || door.LoopEnabled == 1) && (door.Mode == 0 || door.Mode == 1) &&
            (door.TransitToggle == 0 || door.TransitToggle == 1) && (!resting || value == 0 || value == 99))
            continue;
        snprintf(problem, sizeof problem,
                 "door %d: step value %d (its dataref reader %d, the host %d), moving flag %d, direction %d, toggle %d", i,
                 value, Orvane_DataRefReaders[i](nullptr), read, door.LoopEnabled, door.Mode, door.TransitToggle);
        return problem;
    }
    if (Orvane_MissileDoorState < 0 || Orvane_MissileDoorState > 2) {
        snprintf(problem, sizeof problem, "missile arming state %d", Orvane_MissileDoorState);
        return problem;
    }
    return std::string();
}

}  // namespace

void CheckDoors(orvane_host::Host& host, const char* when) {
    const std::string problem = DoorProblem(host, true);
    if (!problem.empty()) Fail("%s, after %s", problem.c_str(), when);
}

void CompareWithModel(orvane_host::Host& host, const DoorModel& model, const char* when) {
    CheckDoors(host, when);
    const std::string difference = CompareDoors(model);
    if (!difference.empty()) Fail("%s, after %s", difference.c_str(), when);
}

void CheckStart(orvane_host::Host& host, const SetupExpectation& expected, DoorModel& model, std::size_t logFrom) {
    const std::vector<std::string> lines = LinesOf(host.log.text().substr(logFrom));
    if (lines.empty() || lines[0] != "Orvane - setup file " + SetupFilePath())
        Fail("the start's log does not begin with the setup file's line");
    for (std::size_t i = 0; i < expected.log.size() || i + 1 < lines.size(); ++i) {
        if (i + 1 >= lines.size()) Fail("the log ends after %zu lines of the read; next expected \"%s\"", i, expected.log[i].text.c_str());
        if (i >= expected.log.size()) Fail("the log has a line more than the reading gives: \"%s\"", lines[i + 1].c_str());
        std::string why;
        if (!LineMatches(expected.log[i], lines[i + 1], &why))
            Fail("log line %zu of the read is \"%s\": %s", i + 1, lines[i + 1].c_str(), why.c_str());
    }
    for (int d = 0; d < kDoors; ++d) {
        const float got = Orvane_DoorStates.Door[d].TransitTime;
        const float want = expected.transitGiven[d] ? static_cast<float>(expected.transitRead[d]) : model.doors[d].transit;
        if (!CloseFloats(got, want))
            Fail("door %d: transit time %.9g, the reading gives %.9g (%s)", d, got, want,
                 expected.transitGiven[d] ? "from the file" : "kept from before");
        model.doors[d].transit = got;
        Orvane_Hotkey& slot = Orvane_Hotkeys[d];
        const ExpectedSlot& s = expected.slots[d];
        if (slot.GetHotKey() != s.key || slot.GetHotKeyModifier() != s.modifiers || slot.GetHotKeyActive() != s.active)
            Fail("slot %d: key 0x%02X, modifiers %d, active %d; the reading gives 0x%02X, %d, %d", d, slot.GetHotKey(),
                 slot.GetHotKeyModifier(), slot.GetHotKeyActive(), s.key, s.modifiers, s.active);
    }
    // One hotkey per active slot, in slot order, its reference text the door index.
    const std::vector<orvane_host::HotKeyInfo> registered = host.hotkeys.list();
    std::size_t next = 0;
    for (int d = 0; d < kDoors; ++d) {
        const ExpectedSlot& s = expected.slots[d];
        if (!s.active) continue;
        char reference[3];
        snprintf(reference, sizeof reference, "%02d", d);
        if (next >= registered.size()) Fail("slot %d is active and has no hotkey", d);
        const orvane_host::HotKeyInfo& hk = registered[next++];
        if (hk.key != (s.key & 0xFF) || hk.flags != s.registeredFlags || hk.description != reference ||
            hk.refcon == nullptr || strcmp(static_cast<const char*>(hk.refcon), reference) != 0)
            Fail("slot %d registered with key 0x%02X, flags %d, description \"%s\"", d, hk.key, hk.flags, hk.description.c_str());
    }
    if (next != registered.size()) Fail("%zu hotkeys for %zu active slots", registered.size(), next);
    for (int d = 0; d < kDoors; ++d) {
        gDoorHandles[d] = host.datarefs.find(Orvane_DoorTable[d].DataRef);
        if (gDoorHandles[d] == nullptr) Fail("no dataref %s after the start", Orvane_DoorTable[d].DataRef);
    }
    model.start();
    CompareWithModel(host, model, "the start");
}

int SlotsOnCombination(const SetupExpectation& expected, unsigned char key, int flags, bool fired[kDoors]) {
    int count = 0;
    for (int d = 0; d < kDoors; ++d) {
        const ExpectedSlot& s = expected.slots[d];
        fired[d] = s.active && (s.key & 0xFF) == key && s.registeredFlags == flags;
        count += fired[d] ? 1 : 0;
    }
    return count;
}

void FrameObserver::attach() {
    host_.loops.setCycleHook(&FrameObserver::OnCycle, this);
    for (long& seen : calls_) seen = 0;
    started_ = false;
}

void FrameObserver::started() {
    started_ = true;
    const double now = host_.loops.now();
    for (int d = 0; d < kDoors; ++d) {
        lastCall_[d] = now;
        lastCycle_[d] = host_.loops.cycles();
        doorInterval_[d] = 0.01;  // the first call, as start-up registers them
    }
    lastPoll_ = now;
    pollInterval_ = 1.0;
}

void FrameObserver::OnCycle(void* self) { static_cast<FrameObserver*>(self)->onCycle(); }

void FrameObserver::onCycle() {
    const double now = host_.loops.now();
    const long cycle = host_.loops.cycles();
    // In the order start-up registers them: the watcher, then the doors by index.
    for (int loop = 0; loop <= kDoors; ++loop) {
        const XPLMFlightLoop_f callback = loop == 0 ? OrvaneLoopCB2 : Orvane_DoorLoops[loop - 1];
        const long calls = host_.loops.callCount(callback);
        long& seen = calls_[loop];
        if (calls == seen) continue;
        if (calls != seen + 1) Fail("a flight loop of the plug-in called %ld times in one cycle", calls - seen);
        seen = calls;
        if (loop == 0) {
            if (model_.planeLoaded) {
                int armed[3];
                for (int w = 0; w < 3; ++w) armed[w] = host_.datarefs.readInt(kArmedNames[w]).value;
                model_.watch(armed[0], armed[1], armed[2]);
            }
            lastPoll_ = now;
            pollInterval_ = 0.1;
            continue;
        }
        const int d = loop - 1;
        std::string why;
        if (!model_.step(d, static_cast<float>(now - lastCall_[d]), Orvane_DoorStates.Door[d].TransitData, &why))
            Fail("%s, in the frame at %.4f s", why.c_str(), now);
        lastCall_[d] = now;
        lastCycle_[d] = cycle;
        doorInterval_[d] = model_.doors[d].transit;
    }
    // The host's reading of the datarefs is checked after each operation.
    const std::string problem = DoorProblem(host_, false);
    if (!problem.empty()) Fail("%s, after the frame at %.4f s", problem.c_str(), now);
    const std::string difference = CompareDoors(model_);
    if (!difference.empty()) Fail("%s, after the frame at %.4f s", difference.c_str(), now);
    // X-Plane calls no flight loop of a disabled plug-in: its doors and
    // watcher wait, and a loop that came due meanwhile runs at the first
    // frame after it is enabled again.
    if (!started_ || host_.plugin.state() != orvane_host::PluginState::Enabled) return;
    const double frame = host_.loops.frameRate() > 0.0 ? 1.0 / host_.loops.frameRate() : 0.0;
    if (now - lastPoll_ > pollInterval_ + frame + 1e-6)
        Fail("the arming watcher has not polled for %.4f s, at %.4f s", now - lastPoll_, now);
    for (int d = 0; d < kDoors; ++d) {
        // A door's calls come at its transit time (its first one 0.01 s after
        // the start), at the first frame from then; a negative one counts frames.
        const double t = doorInterval_[d];
        if (t > 0.0 && t <= 5.0 && now - lastCall_[d] > t + frame + 1e-6)
            Fail("door %d: its step callback was last called %.4f s ago, its transit time is %g s: it never progresses, at %.4f s",
                 d, now - lastCall_[d], t, now);
        if (t < 0.0 && t >= -1000.0 && cycle - lastCycle_[d] > std::max(1L, std::lround(-t)))
            Fail("door %d: its step callback was last called %ld frames ago, its transit time is %g: it never progresses",
                 d, cycle - lastCycle_[d], t);
    }
}

}  // namespace orvane_fuzz
