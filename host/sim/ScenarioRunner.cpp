#include "ScenarioRunner.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <functional>

#include "Crash.h"
#include "DoorMotion.h"
#include "Doors.h"
#include "ExitStatus.h"
#include "Files.h"
#include "Format.h"
#include "Keys.h"
#include "Lists.h"
#include "Locale.h"
#include "Outcome.h"
#include "ScenarioParser.h"
#include "Transcript.h"
#include "verbs/Verbs.h"
#include "SetupFile.h"
#include "Sim.h"

namespace orvane_sim {

// ---------------------------------------------------------------- The runner

ScenarioRunner::ScenarioRunner(const Options& options, std::FILE* out, const std::string* iniFromCommandLine,
                               const std::string& setupFileName, PluginOutput* output)
    : session_(options),
      transcript_(output && output->active() ? output->transcript() : out),
      messages_(output && output->active() ? output->messages() : stderr),
      output_(output && output->active() ? output : nullptr),
      setupFileName_(setupFileName),
      preview_([this](const std::string& text) { say(text); },
               [this](const std::string& name) {
                   const orvane_host::DataRefRead read = host().datarefs.readInt(name);
                   return read.ok() ? static_cast<double>(read.value) : 0.0;
               }) {
    if (iniFromCommandLine) {
        iniBytes_ = *iniFromCommandLine;
        iniFromCommandLine_ = true;
    }
    timeline_ = options.timeline;
    watchDoors_ = timeline_ || !options.tracePath.empty() || !options.plotPath.empty();
    recorder_.mode(0, describeMode(options.fps));
    handles_.assign(static_cast<std::size_t>(doorCount()), nullptr);
    doors_.assign(static_cast<std::size_t>(doorCount()), 0);
    direction_.assign(static_cast<std::size_t>(doorCount()), 0);
    travels_.assign(static_cast<std::size_t>(doorCount()), Travel{});
    transitTimes_.assign(static_cast<std::size_t>(doorCount()), 0.0f);
    browserSeen_.assign(static_cast<std::size_t>(orvane_host::kOtherPluginCount), 0);
    host().log.setEchoFrom([this](const std::string& piece, int plugin) { onLog(piece, plugin); });
    host().loops.setCycleHook(&ScenarioRunner::onCycle, this);
    if (output_) host().context.setSwitchHook(&ScenarioRunner::onSwitch, this);
}

ScenarioRunner::~ScenarioRunner() { shutDown(); }

// The plug-ins still loaded after the scenario's last line are stopped and
// unloaded, as X-Plane does when it quits; what they log then is not shown.
void ScenarioRunner::shutDown() {
    host().loops.setCycleHook(nullptr, nullptr);
    host().log.setEcho(nullptr);
    host().context.setSwitchHook(nullptr, nullptr);
    shuttingDown_ = true;
    line_ = nullptr;
    session_.unload();
}

// The setup file the plug-in will find in a simulator folder the user gave,
// relative to it: its own, the author's.
std::string ScenarioRunner::simFolderSetupFileName() const {
    const SimFolder& folder = session_.folder();
    if (options().simFolder.empty() || !folder.ok()) return "none";
    const std::string where = folder.relativeInText(folder.setupFilePath());
    // What the plug-in reads: a regular file, and nothing else there is one.
    std::string why;
    if (!isRegularFile(folder.setupFilePath(), &why)) return "none: no regular file " + where + " in the simulator folder";
    return where + " of the simulator folder";
}

std::string ScenarioRunner::modeLine() const {
    const auto& plugins = session_.plugins();
    if (plugins.size() == 1)
        return describeMode(session_.options().fps) + "; plug-in " + fileNameOf(plugins[0]->source) + " installed as " +
               plugins[0]->description + "; setup file " + setupFileName_;
    return describeMode(session_.options().fps) + "; " + formatInteger(static_cast<long long>(plugins.size())) +
           " plug-ins; setup file " + setupFileName_;
}

int ScenarioRunner::run(const std::vector<Command>& commands) {
    if (setupFileName_.empty()) setupFileName_ = simFolderSetupFileName();
    say(modeLine());
    sayPlugins();
    std::string error;
    if (!session_.folder().ok()) {
        fatal(session_.folder().error());
        return kExitNotRun;
    }
    bool changesSetupFile = iniFromCommandLine_;
    for (const Command& c : commands)
        changesSetupFile = changesSetupFile || c.verb == &kIniVerb || c.verb == &kIniAppendVerb;
    if (changesSetupFile && !session_.folder().mayChangeSetupFile(&error)) {
        fatal(error);
        return kExitNotRun;
    }
    if (!startPreview(&error)) {
        fatal(error);
        return 2;
    }
    watchDoors_ = watchDoors_ || preview_.active();
    if (!recorder_.open(options().tracePath, options().plotPath, &error)) {
        fatal(error);
        return kExitNotRun;
    }
    for (const Command& c : commands) {
        watchDoors_ = watchDoors_ || (c.verb == &kExpectVerb && c.form == kExpectTravel);
        if (c.verb == &kCleanSetupFileVerb && cleanSetupFile_ == nullptr) cleanSetupFile_ = &c;
    }
    if (iniFromCommandLine_ && !writeSetupFile()) return kExitNotRun;
    std::vector<std::string> lists;
    if (!readLists(session_, &lists, &error)) {
        fatal(error);
        return kExitNotRun;
    }
    for (const std::string& line : lists) say(line);
    if (!session_.load(&error)) {
        fatal(error);
        return kExitNotRun;
    }
    sample();

    std::vector<long long> remaining(commands.size(), 0);
    for (std::size_t pc = 0; pc < commands.size(); ++pc) {
        const Command& c = commands[pc];
        if (c.verb->kind == Verb::Kind::Repeat) {
            remaining[pc] = c.count;
            if (quiet_ == 0) say(c.source);
            if (remaining[pc] == 0) {
                pc = c.jump;
            } else {
                ++quiet_;
            }
            continue;
        }
        if (c.verb->kind == Verb::Kind::End) {
            if (--remaining[c.jump] > 0) {
                pc = c.jump;
            } else {
                --quiet_;
                if (quiet_ == 0) say("end of repeat " + formatInteger(commands[c.jump].count));
            }
            continue;
        }
        line_ = &c;
        if (!c.verb->run(*this, c)) {
            // The trace and the chart still cover the run up to the error.
            sample();
            finishCharts();
            return kExitNotRun;
        }
        afterCommand();
    }
    flushLog();
    if (output_) takeOutput(outputPlugin(), true);
    sample();
    finishCharts();
    preview_.finish(nowMicros());
    const std::string missing = missingLine(host(), host().lists.hasDataRefs() || host().lists.hasCommands());
    if (!missing.empty()) say(missing);
    RunCounts counts;
    counts.met = passed_;
    counts.failed = failed_;
    counts.setupWarnings = setupWarnings_;
    counts.objectProblems = preview_.active() ? preview_.problems() : -1;
    for (const Fault& fault : faults_) {
        if (fault.warning) ++counts.warnings;
        else if (!fault.expected) ++counts.unexpected;
    }
    say(resultText(counts));
    return (counts.failed == 0 && counts.unexpected == 0 && counts.objectProblems <= 0) ? kExitMet : kExitFailed;
}

void ScenarioRunner::say(const std::string& text) {
    // What the plug-ins wrote before this line comes first.
    if (output_) takeOutput(outputPlugin());
    transcript_.line(host().loops.now(), text);
}

void ScenarioRunner::echo(const std::string& text) {
    if (quiet_ == 0) say(text);
}

bool ScenarioRunner::fatal(const std::string& message) {
    say("error: " + message);
    std::fprintf(messages_, "orvane-sim: %s\n", message.c_str());
    return false;
}

void ScenarioRunner::pass(const Command& c, const std::string& detail) {
    ++passed_;
    if (quiet_ == 0) say("ok: " + c.source + (detail.empty() ? "" : " (" + detail + ")"));
}

void ScenarioRunner::failure(const Command& c, const std::string& got) {
    ++failed_;
    say(failureText(c.line, c.source, got));
}

void ScenarioRunner::warn(const Command& c, const std::string& text) {
    say("warning: line " + formatInteger(c.line) + ": " + text);
}

void ScenarioRunner::overridden(const Command& c, const std::string& by) {
    echo(by + " overrides line " + formatInteger(c.line) + " (" + c.source + ")");
}

bool ScenarioRunner::writeSetupFile() {
    std::string error;
    if (!session_.writeSetupFile(iniBytes_, &error)) return fatal(error);
    return true;
}

void ScenarioRunner::onLog(const std::string& piece, int plugin) {
    std::string& pending = pendingLog_[plugin];
    pending += piece;
    std::size_t begin = 0, nl;
    while ((nl = pending.find('\n', begin)) != std::string::npos) {
        // The simulator folder differs from run to run and from platform to
        // platform: a path in it is shown relative to it.
        const std::string line = session_.folder().relativeInText(pending.substr(begin, nl - begin));
        begin = nl + 1;
        logLines_.push_back(line);
        sayFromPlugin(plugin, "log: " + line);
    }
    pending.erase(0, begin);
}

void ScenarioRunner::flushLog() {
    for (auto& entry : pendingLog_) {
        if (entry.second.empty()) continue;
        const std::string line = session_.folder().relativeInText(entry.second);
        logLines_.push_back(line);
        sayFromPlugin(entry.first, "log (no line feed at the end): " + line);
        entry.second.clear();
    }
}

void ScenarioRunner::onCycle(void* context) {
    ScenarioRunner& runner = *static_cast<ScenarioRunner*>(context);
    // X-Plane repeats a held command once a frame, and a held key.
    runner.continueCalls_ += runner.host().commands.continueHeld();
    runner.repeatHeldKey();
    // What a plug-in wrote in this frame is said now, at the frame's time;
    // what went past the C library's buffers within a second of it.
    if (runner.output_ && (runner.output_->pending() || (--runner.outputLook_ == 0 && runner.output_->grew())))
        runner.takeOutput(runner.outputPlugin());
    if (runner.outputLook_ <= 0) runner.outputLook_ = kOutputLookEvery;
    runner.inCycle_ = true;
    runner.observe();
    runner.inCycle_ = false;
}

// What changed since the last look: faults, the dataref browsers' messages, doors.
void ScenarioRunner::observe() {
    const std::vector<std::string>& faults = host().faults.lines();
    for (; faultsSeen_ < faults.size(); ++faultsSeen_) {
        if (std::find(foldedFaults_.begin(), foldedFaults_.end(), faultsSeen_) != foldedFaults_.end()) continue;
        addFault(faults[faultsSeen_], host().faults.plugin(faultsSeen_), host().faults.misuse(faultsSeen_));
    }
    if (host().plugins.receivedGeneration() != browsersGeneration_) browsersSeen();
    if (watchDoors_) sample();
    if (!heldOpen_.empty()) heldOpenSeen(false);
}

void ScenarioRunner::browsersSeen() {
    browsersGeneration_ = host().plugins.receivedGeneration();
    for (int b = 0; b < orvane_host::kOtherPluginCount; ++b) {
        const auto& received = host().plugins.received(b);
        std::size_t& seen = browserSeen_[static_cast<std::size_t>(b)];
        while (seen < received.size()) {
            const auto& m = received[seen++];
            sayFrom(m.from, std::string(orvane_host::kOtherPlugins[b].name) + " received " +
                                (m.hasName ? "dataref " + m.name : "message " + formatInteger(m.message)));
        }
    }
}

void ScenarioRunner::addFault(const std::string& text, int plugin, orvane_host::Misuse misuse) {
    const bool warning = misuse == orvane_host::Misuse::Tolerated && session_.role(plugin) == PluginRole::Found;
    faults_.push_back(Fault{text, plugin, warning, false});
    // Beside others, a plug-in's line is named with its signature too, once it has one.
    const SessionPlugin* p = session_.several() ? session_.byId(plugin) : nullptr;
    const bool signed_ = p && p->plugin->state() != orvane_host::PluginState::Detached && !p->plugin->signature().empty();
    sayFromPlugin(plugin, misuseText(warning, signed_ ? p->plugin->signature() : std::string(), text));
}

bool ScenarioRunner::expectFault(const std::string& text, bool warning) {
    for (Fault& fault : faults_) {
        if (fault.warning != warning) continue;
        // Beside others, a plug-in's fault may be named with its folder or
        // its signature: "companion: flight loop #10".
        const std::string label = labelOf(fault.plugin);
        const SessionPlugin* p = label.empty() ? nullptr : session_.byId(fault.plugin);
        const std::string named = label.empty() ? fault.text : label + ": " + fault.text;
        const std::string bySignature =
            p && !p->plugin->signature().empty() ? p->plugin->signature() + ": " + fault.text : fault.text;
        if (!fault.expected && (named.find(text) != std::string::npos || bySignature.find(text) != std::string::npos)) {
            fault.expected = true;
            return true;
        }
    }
    return false;
}

// Only when the datarefs have changed since the last look-up: after most
// commands (a key press, a run) they have not.
void ScenarioRunner::resolveDoors() {
    if (host().datarefs.generation() == handlesGeneration_) return;
    handlesGeneration_ = host().datarefs.generation();
    for (int i = 0; i < doorCount(); ++i) handles_[static_cast<std::size_t>(i)] = host().datarefs.lookUp(doorDataRef(i));
}

int ScenarioRunner::readDoor(int i) {
    void* handle = handles_[static_cast<std::size_t>(i)];
    return handle ? host().datarefs.peekInt(handle) : 0;
}

long long ScenarioRunner::nowMicros() { return std::llround(host().loops.now() * 1e6); }

void ScenarioRunner::sample() {
    if (!watchDoors_) return;
    for (int i = 0; i < doorCount(); ++i) {
        const int value = readDoor(i);
        int& last = doors_[static_cast<std::size_t>(i)];
        if (value != last) {
            if (timeline_) doorEvent(i, last, value);
            trackTravel(i, last, value);
            last = value;
            recorder_.doorValue(nowMicros(), i, value);
            preview_.doorValue(nowMicros(), i, value);
        }
    }
}

void ScenarioRunner::doorEvent(int door, int before, int after) {
    const int delta = after - before;
    const std::string name = std::string("door ") + doorShortName(door) + ": ";
    int& direction = direction_[static_cast<std::size_t>(door)];
    // Doors step only in flight loops: a change anywhere else (a start, an
    // unload) is no travel.
    if (!inCycle_ || delta == 0) {
        direction = 0;
        say(name + "set to " + formatInteger(after));
        return;
    }
    const int sign = delta > 0 ? 1 : -1;
    if (sign != direction) {
        direction = sign;
        say(name + (delta > 0 ? "opening from " : "closing from ") + formatInteger(before));
    }
    if (delta > 0 && after >= Orvane_DoorOpen) {
        direction = 0;
        say(name + "open at " + formatInteger(after));
    } else if (delta < 0 && after <= Orvane_DoorClosed) {
        direction = 0;
        say(name + "closed at " + formatInteger(after));
    }
}

void ScenarioRunner::trackTravel(int door, int before, int after) {
    Travel& travel = travels_[static_cast<std::size_t>(door)];
    if (!inCycle_) {
        travel.start = -1.0;
        return;
    }
    const double now = host().loops.now();
    travel.moved = true;
    travel.lastStep = now;
    const auto atAnEnd = [](int value) { return value == Orvane_DoorClosed || value == Orvane_DoorOpen; };
    if (travel.start < 0.0 && atAnEnd(before)) {
        travel.start = now;
        travel.from = before;
    }
    if (travel.start >= 0.0 && atAnEnd(after)) {
        if (travel.from == Orvane_DoorClosed && after == Orvane_DoorOpen) travel.opened = now - travel.start;
        if (travel.from == Orvane_DoorOpen && after == Orvane_DoorClosed) travel.closed = now - travel.start;
        travel.start = -1.0;
    }
}

double ScenarioRunner::lastTravel(int door, bool opening) const {
    const Travel& travel = travels_[static_cast<std::size_t>(door)];
    return opening ? travel.opened : travel.closed;
}

bool ScenarioRunner::doorMoved(int door, double* lastStep) const {
    const Travel& travel = travels_[static_cast<std::size_t>(door)];
    *lastStep = travel.lastStep;
    return travel.moved;
}

void ScenarioRunner::afterCommand() {
    observe();
    if (session_.loaded()) resolveDoors();
}

void ScenarioRunner::finishCharts() {
    heldOpenSeen(true);
    std::string error;
    if (!recorder_.finish(nowMicros(), &error)) std::fprintf(messages_, "orvane-sim: %s\n", error.c_str());
}

void ScenarioRunner::setupFileRead(bool orvane) {
    if (!options().plotPath.empty()) {
        // A folder path too long for the plug-in: it reads no setup file.
        if (!session_.longSystemPath())
            transitTimes_ = transitTimesAfterReading(session_.folder().setupFilePath(), transitTimes_);
        recorder_.transitTimes(transitTimes_);
    }
    if (!orvane) return;
    const bool required = cleanSetupFile_ != nullptr || options().cleanSetupFile;
    if (session_.longSystemPath()) {
        if (required) notClean("the plug-in read no setup file: its folder's path is too long for it");
        return;
    }
    // The bytes as the plug-in read them, and what orvane-check says of them.
    const std::string path = session_.folder().setupFilePath();
    const Orvane_SetupBytes bytes = Orvane_ReadSetupFileBytes(path.c_str());
    if (bytes.Bytes == nullptr) {
        if (required) notClean("the plug-in found no setup file " + session_.folder().describe(path));
        return;
    }
    const std::size_t seen = std::hash<std::string>{}(std::string(bytes.Bytes, bytes.Size));
    if (std::find(setupFilesSeen_.begin(), setupFilesSeen_.end(), seen) != setupFilesSeen_.end()) return;
    setupFilesSeen_.push_back(seen);
    const CheckReport report = checkSetupBytes(bytes, 0.0, static_cast<std::size_t>(-1));
    setupWarnings_ += report.warnings;
    if (!required || report.warnings == 0) return;
    std::string first;
    for (const CheckFinding& f : report.findings) {
        if (!f.warning) continue;
        first = (f.line > 0 ? "line " + formatInteger(f.line) + ": " : std::string()) + f.text;
        break;
    }
    notClean("Orvane.ini has " + formatInteger(report.warnings) + (report.warnings == 1 ? " warning" : " warnings") +
             " (orvane-check lists them), the first: " + first);
}

void ScenarioRunner::notClean(const std::string& why) {
    if (cleanSetupFile_ != nullptr) {
        failure(*cleanSetupFile_, why);
        return;
    }
    ++failed_;
    say(failureText("--clean-setup-file", why));
}

void ScenarioRunner::pluginLoaded() { transitTimes_.assign(transitTimes_.size(), 0.0f); }

void ScenarioRunner::setTimeline(bool on) {
    timeline_ = on;
    if (timeline_ && !watchDoors_) {
        watchDoors_ = true;
        for (int i = 0; i < doorCount(); ++i) doors_[static_cast<std::size_t>(i)] = readDoor(i);
    }
}

std::vector<std::string> ScenarioRunner::hotkeyList() {
    std::vector<std::string> out;
    for (const auto& hk : host().hotkeys.list())
        out.push_back(describeHotKey(describeKeyCombination(hk.key, hk.flags), hk.description));
    return out;
}

std::vector<std::string> ScenarioRunner::browserList(int browser) {
    std::vector<std::string> out;
    for (const auto& m : host().plugins.received(browser))
        out.push_back(m.hasName ? m.name : "message " + formatInteger(m.message));
    return out;
}

std::vector<std::string> ScenarioRunner::commandList() {
    std::vector<std::string> out;
    for (const auto& command : host().commands.list())
        if (!command.handlers.empty()) out.push_back(wordFromCommand(command.name));
    return out;
}

// ---------------------------------------------------------------- Key events

namespace {

// A fired hotkey by the door its description names ("ramp door"), or as
// "hotkey DESCRIPTION" for one of another plug-in's.
std::string firedName(const std::string& description) {
    const int door = doorByHotKeyReference(description);
    return door >= 0 ? std::string(doorLabel(door)) : "hotkey " + description;
}

// "none", "ramp door", "door 1 and door 2": the hotkeys an event fired.
std::string firedText(const std::vector<std::string>& fired) {
    if (fired.empty()) return "none";
    std::string out;
    for (std::size_t i = 0; i < fired.size(); ++i)
        out += (i == 0 ? "" : i + 1 == fired.size() ? " and " : ", ") + firedName(fired[i]);
    return out;
}

// A press's mark on the chart names the doors whose hotkeys its events
// fired, by the door index that the plug-in gives each hotkey as its
// description: "CONTROL+R → ramp".
std::string pressLabel(const std::string& text, const std::vector<std::string>& fired) {
    std::string doors;
    for (const std::string& description : fired) {
        const int door = doorByHotKeyReference(description);
        doors += (doors.empty() ? "" : ", ") + (door >= 0 ? std::string(doorShortName(door)) : description);
    }
    return text + (doors.empty() ? std::string(" (no hotkey)") : " \xE2\x86\x92 " + doors);  // →
}

}  // namespace

std::string ScenarioRunner::keyEvent(unsigned char key, int flags, std::vector<std::string>* fired) {
    if (!echoing() && options().plotPath.empty()) {
        host().hotkeys.press(key, flags);
        return std::string();
    }
    std::vector<std::string> these;
    host().hotkeys.press(key, flags, &these);
    fired->insert(fired->end(), these.begin(), these.end());
    if (!echoing()) return std::string();
    // A hotkey on this event whose plug-in X-Plane does not call now: say
    // so, or a scenario that forgot its enable sees nothing happen.
    std::vector<std::string> waiting;
    for (const orvane_host::HotKeyInfo& hotKey : host().hotkeys.list())
        if (hotKey.key == key && hotKey.flags == flags && !host().context.runs(hotKey.owner))
            waiting.push_back(hotKey.description);
    return firedText(these) + (waiting.empty() ? std::string() : " (not " + firedText(waiting) + ": its plug-in is not enabled)");
}

void ScenarioRunner::markPress(const std::string& text, const std::vector<std::string>& fired) {
    if (options().plotPath.empty()) return;
    recorder_.event(nowMicros(), EventKind::Key, pressLabel(text, fired));
    // A door its armed weapon holds open: the key starts to close it, and
    // the plug-in opens it again at its next look at the weapons. Whether
    // it did shows a little later (heldOpenSeen).
    for (const std::string& description : fired) {
        const int door = doorByHotKeyReference(description);
        if (door < 0 || Orvane_DoorTable[door].WhenArmed != Orvane_HeldOpenWhileArmed) continue;
        const orvane_host::DataRefRead armed = host().datarefs.readInt(Orvane_DoorTable[door].ArmedDataRef);
        std::string weapon;
        if (!armed.exists || armed.value == 0 || readDoor(door) == Orvane_DoorClosed ||
            !armingChange(Orvane_DoorTable[door].ArmedDataRef, 0, 1, &weapon))
            continue;
        heldOpen_.push_back(HeldOpen{door, nowMicros(), text, weapon});
    }
}

void ScenarioRunner::heldOpenSeen(bool ended) {
    for (std::size_t i = 0; i < heldOpen_.size();) {
        const HeldOpen& h = heldOpen_[i];
        const int value = readDoor(h.door);
        const bool due = nowMicros() >= h.micros + kHeldOpenMicros;
        if (value != Orvane_DoorClosed && !due && !ended) {
            ++i;
            continue;
        }
        if (value == Orvane_DoorOpen && due)
            recorder_.laneNote(h.micros, h.door, "held open: " + h.weapon,
                               h.key + " starts to close " + Orvane_DoorTable[h.door].Called + ", and the plug-in opens it "
                               "again at its next look at the weapons while " + h.weapon.substr(0, h.weapon.find(' ')) +
                               " are armed");
        heldOpen_.erase(heldOpen_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void ScenarioRunner::holdKey(unsigned char key, int flags) {
    heldKey_ = HeldKey{};
    heldKey_.held = true;
    heldKey_.key = key;
    heldKey_.flags = flags;
    heldKey_.nextRepeat = host().loops.now() + kKeyRepeatDelay;
}

// While a key is held X-Plane repeats it once a frame, after a first delay.
void ScenarioRunner::repeatHeldKey() {
    if (!heldKey_.held || host().loops.now() + orvane_host::kDueTolerance < heldKey_.nextRepeat) return;
    const double fps = host().loops.frameRate();
    heldKey_.nextRepeat += fps > 0.0 ? 1.0 / fps : host().loops.nominalFramePeriod();
    ++heldKey_.repeats;
    std::vector<std::string> fired;
    host().hotkeys.press(heldKey_.key, heldKey_.flags, &fired);
    for (const std::string& description : fired) {
        auto it = std::find_if(heldKey_.fired.begin(), heldKey_.fired.end(),
                               [&](const std::pair<std::string, long>& f) { return f.first == description; });
        if (it == heldKey_.fired.end()) heldKey_.fired.emplace_back(description, 1);
        else ++it->second;
    }
}

std::string ScenarioRunner::releaseKey() {
    heldKey_.held = false;
    std::string out = formatInteger(heldKey_.repeats) + (heldKey_.repeats == 1 ? " repeat" : " repeats") + " fired ";
    if (heldKey_.fired.empty()) return out + "none";
    for (std::size_t i = 0; i < heldKey_.fired.size(); ++i) {
        const long n = heldKey_.fired[i].second;
        out += std::string(i == 0 ? "" : ", ") + firedName(heldKey_.fired[i].first) + " " + formatInteger(n) +
               (n == 1 ? " time" : " times");
    }
    return out;
}

// ---------------------------------------------------------------- A scenario file

namespace {

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The frames (or, in exact mode, flight-loop cycles at the door loops' 100
// a second) a scenario would run, repeats multiplied out, and the lines it
// would carry out. Far beyond what any check needs, it would run for hours:
// refused before anything runs.
constexpr double kMaxFrames = 1e10;
constexpr double kMaxLines = 1e8;

bool withinRunBound(const std::vector<Command>& commands, const Options& options, std::string* why) {
    double fps = options.fps;
    double frames = 0.0, seconds = 0.0, lines = 0.0;
    std::vector<double> multiplier{1.0};
    for (const Command& c : commands) {
        lines += multiplier.back();
        if (c.verb->kind == Verb::Kind::Repeat) {
            multiplier.push_back(multiplier.back() * static_cast<double>(c.count));
        } else if (c.verb->kind == Verb::Kind::End) {
            multiplier.pop_back();
        } else if ((c.verb == &kFpsVerb || c.verb == &kExactVerb) && !options.fpsGiven) {
            fps = c.number;
        } else if (c.verb == &kRunVerb || (c.verb == &kCommandVerb && c.form == kCommandHold) ||
                   (c.verb == &kPressVerb && c.form == kPressHold)) {
            const double rate = fps > 0.0 ? fps : 100.0;
            const double runSeconds = c.verb == &kRunVerb && c.form == kRunFrames ? static_cast<double>(c.count) / rate : c.number;
            seconds += multiplier.back() * runSeconds;
            frames += multiplier.back() * runSeconds * rate;
        }
    }
    if (frames > kMaxFrames) {
        *why = "it would run " + formatDecimal(seconds, 0) + " s of simulated time, " + formatDecimal(frames, 0) +
               " frames, more than the " + formatDecimal(kMaxFrames, 0) +
               " frames (about half an hour of this machine's time) that orvane-sim runs at most";
        return false;
    }
    if (lines > kMaxLines) {
        *why = "it would carry out " + formatDecimal(lines, 0) + " lines, repeats multiplied out, more than the " +
               formatDecimal(kMaxLines, 0) + " (some minutes of this machine's time) that orvane-sim carries out at most";
        return false;
    }
    return true;
}

// How the transcript's first line names the setup file.
std::string setupFileName(const Options& options, const std::vector<Command>& commands) {
    if (!options.iniPath.empty()) return fileNameOf(options.iniPath);
    for (const Command& c : commands) {
        if (c.verb == &kIniAppendVerb) return "from the scenario (line " + formatInteger(c.line) + ")";
        if (c.verb != &kIniVerb) continue;
        if (c.form == kIniNone) return "none";
        if (!c.name.empty()) return fileNameOf(c.name);
        return "from the scenario (line " + formatInteger(c.line) + ")";
    }
    return std::string();  // the simulator folder's own, if any
}

}  // namespace

int runScenarioFile(const std::string& path, const Options& options, std::FILE* out, PluginOutput* output) {
    std::string content, why;
    if (!readUserFile(path, &content, &why)) {
        std::fprintf(stderr, "orvane-sim: the scenario %s %s\n", path.c_str(), why.c_str());
        return kExitNotRun;
    }
    std::vector<Command> commands;
    ParseError error;
    ScenarioParser parser(directoryOf(path));
    if (!parser.parse(content, &commands, &error)) {
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), error.line, error.message.c_str());
        return kExitNotRun;
    }
    std::string iniBytes;
    if (!options.iniPath.empty() && !readUserFile(options.iniPath, &iniBytes, &why)) {
        std::fprintf(stderr, "orvane-sim: the setup file %s %s\n", options.iniPath.c_str(), why.c_str());
        return kExitNotRun;
    }
    if (!listOptionsReadable(options, &why)) {
        std::fprintf(stderr, "orvane-sim: %s\n", why.c_str());
        return kExitNotRun;
    }
    if (!withinRunBound(commands, options, &why)) {
        std::fprintf(stderr, "orvane-sim: %s: %s\n", path.c_str(), why.c_str());
        return kExitNotRun;
    }
    // From here the plug-ins' writes to the two streams are theirs.
    if (output) output->begin();
    ScenarioRunner runner(options, out, options.iniPath.empty() ? nullptr : &iniBytes,
                          setupFileName(options, commands), output);
    const CrashGuard guard(&ScenarioRunner::onCrash, &runner);
    const int status = runner.run(commands);
    runner.shutDown();
    if (output) output->end();
    std::fflush(out);
    return status;
}

}  // namespace orvane_sim
