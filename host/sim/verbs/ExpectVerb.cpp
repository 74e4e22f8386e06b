// What a scenario expects: expect.

#include <algorithm>
#include <cmath>

#include "Doors.h"
#include "Format.h"
#include "Keys.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Verbs.h"

namespace orvane_sim {

namespace {

// One hotkey as the transcript names it: a combination and the door of a
// hotkey of the plug-in's ("DOWN+R ramp door"), or a combination and a
// description ("DOWN+R=03").
bool parseHotkey(P& p, const std::string& combination, const std::string& door, const std::string& description,
                 Command& c) {
    unsigned char key = 0;
    int flags = 0;
    std::string why;
    if (!parseKeyCombination(combination, &key, &flags, &why)) return p.fail(why);
    const std::string written = describeKeyCombination(key, flags);
    if (door.empty()) {
        c.list.push_back(describeHotKey(written, description));
        return true;
    }
    const int d = doorByLabel(door);
    if (d < 0) {
        std::string labels;
        for (int i = 0; i < doorCount(); ++i) labels += std::string(i == 0 ? "" : ", ") + doorLabel(i);
        return p.fail("a door (" + labels + ") after the combination " + combination, door);
    }
    c.list.push_back(describeDoorHotKey(written, d));
    return true;
}

// "SHIFT+CONTROL+DOWN+F5 missile door, DOWN+R ramp door", as show hotkeys
// writes them, or "SHIFT+CONTROL+DOWN+F5=00 DOWN+R=03".
bool parseHotkeyList(P& p, const Tokens& t, Command& c) {
    std::vector<std::string> words;
    for (std::size_t i = 2; i < t.size(); ++i) words.push_back(t[i].text);
    for (std::size_t i = 0; i < words.size();) {
        std::string combination = words[i++];
        bool ends = !combination.empty() && combination.back() == ',';
        if (ends) combination.pop_back();
        const std::size_t eq = combination.find('=');
        if (eq != std::string::npos) {
            if (!parseHotkey(p, combination.substr(0, eq), "", combination.substr(eq + 1), c)) return false;
            continue;
        }
        std::string door;
        while (!ends && i < words.size()) {
            std::string word = words[i++];
            ends = !word.empty() && word.back() == ',';
            if (ends) word.pop_back();
            door += (door.empty() ? "" : " ") + word;
        }
        if (door.empty())
            return p.fail("hotkeys written as show hotkeys writes them, such as SHIFT+F5 missile door, R ramp door "
                          "(or SHIFT+F5=00)",
                          combination);
        if (!parseHotkey(p, combination, door, "", c)) return false;
    }
    return true;
}

bool parseExpect(P& p, const Tokens& t, Command& c) {
    const std::string what = P::word(t, 1);
    if (what == "log" || what == "no-log" || what == "fault" || what == "warning") {
        c.form = what == "log" ? kExpectLog : what == "no-log" ? kExpectNoLog : what == "fault" ? kExpectFault : kExpectWarning;
        if (t.size() < 3 || !t[2].quoted)
            return p.fail(what == "fault" || what == "warning" ? "a quoted part of a " + what + " line after 'expect " + what + "'"
                                                               : "a quoted log line after 'expect " + what + "'",
                          t, 2);
        c.text = t[2].text;
        // How often a log line came: the transcript folds its repeats, the
        // expectation counts every one.
        c.count = -1;
        if (c.form == kExpectLog && t.size() > 3) {
            const std::string times = P::word(t, 4);
            if (!parseInteger(P::word(t, 3), &c.count) || c.count < 0 || (times != "times" && times != "time"))
                return p.fail("how many times the line came, such as '300 times', or the end of the line", t, 3);
            return p.noMore(t, 5);
        }
        return p.noMore(t, 3);
    }
    if (what == "hotkeys" || what == "editor" || what == "tool" || what == "commands") {
        c.form = what == "hotkeys" ? kExpectHotkeys : what == "editor" ? kExpectEditor : what == "tool" ? kExpectTool
                                                                                                        : kExpectCommands;
        if (t.size() < 3) return p.fail("'none' or a list after 'expect " + what + "'");
        if (c.form == kExpectHotkeys) return (t.size() == 3 && t[2].text == "none") || parseHotkeyList(p, t, c);
        for (std::size_t i = 2; i < t.size(); ++i) {
            const std::string& item = t[i].text;
            if (item == "none" && t.size() == 3) break;
            if (c.form == kExpectCommands) {
                if (item == "doors") {
                    for (int d = 0; d < doorCount(); ++d)
                        for (int k = 0; k < commandKindCount(); ++k) c.list.push_back(wordFromCommand(doorCommand(d, k)));
                } else {
                    c.list.push_back(wordFromCommand(commandFromWord(item)));
                }
            } else if (item == "doors") {
                for (int d = 0; d < doorCount(); ++d) c.list.push_back(doorDataRef(d));
            } else {
                c.list.push_back(dataRefFromWord(item));
            }
        }
        return true;
    }
    if (what == "command") {
        c.form = kExpectRan;
        const std::string name = P::word(t, 2);
        if (name.empty()) return p.fail("a command's name after 'expect command'");
        c.name = commandFromWord(name);
        if (P::word(t, 3) != "ran" || !parseInteger(P::word(t, 4), &c.count) || c.count < 0)
            return p.fail("'ran' and how many times after the command's name", t, P::word(t, 3) != "ran" ? 3 : 4);
        const std::string times = P::word(t, 5);
        return times == "times" || times == "time" ? p.noMore(t, 6) : p.noMore(t, 5);
    }
    if (what.empty())
        return p.fail("a dataref, log, no-log, fault, warning, hotkeys, editor, tool, commands or command after 'expect'");
    if (!parseDataRef(p, what, c)) return false;
    const std::string relation = P::word(t, 2);
    if (relation == "opened" || relation == "closed") {
        c.form = kExpectTravel;
        c.value = doorByShortName(what);
        if (c.value < 0) return p.fail("a door (" + doorShortNames() + ") before '" + relation + "'", what);
        c.flag = relation == "opened";
        if (P::word(t, 3) != "in" || !parseSeconds(P::word(t, 4), &c.number) || c.number < 0.0)
            return p.fail("'in' and a time such as 1.98s after '" + relation + "'", t, P::word(t, 3) != "in" ? 3 : 4);
        if (t.size() == 5) return true;
        if (P::word(t, 5) != "within") return p.fail("'within' and a tolerance, or the end of the line", t, 5);
        const std::string amount = P::word(t, 6);
        const std::string unit = P::word(t, 7);
        if (unit == "frame" || unit == "frames") {
            c.toleranceInFrames = true;
            if (!parseNumber(amount, &c.tolerance) || c.tolerance < 0.0)
                return p.fail("a number of frames after 'within'", amount);
            return p.noMore(t, 8);
        }
        if (!parseSeconds(amount, &c.tolerance) || c.tolerance < 0.0)
            return p.fail("a tolerance such as '1 frame' or 0.02s after 'within'", amount);
        return p.noMore(t, 7);
    }
    if (relation == "orphaned") {
        c.form = kExpectOrphaned;
        return p.noMore(t, 3);
    }
    if (relation == "=") {
        c.form = kExpectValue;
        if (!parseNumber(P::word(t, 3), &c.number) || !std::isfinite(c.number))
            return p.fail("a number after '=' (12, 0.25)", t, 3);
        return p.noMore(t, 4);
    }
    if (relation == "in") {
        c.form = kExpectRange;
        const std::string range = P::word(t, 3);
        const std::size_t dots = range.find("..");
        if (dots == std::string::npos || !parseNumber(range.substr(0, dots), &c.number) ||
            !parseNumber(range.substr(dots + 2), &c.upTo) || !(c.number <= c.upTo))
            return p.fail("a range such as 10..20 after 'in'", range);
        return p.noMore(t, 4);
    }
    return p.fail("'= VALUE', 'in LOW..HIGH', 'orphaned', or for a door 'opened in' or 'closed in', after the dataref name",
                  relation);
}

bool runExpect(ScenarioRunner& r, const Command& c) {
    Host& h = r.host();
    switch (c.form) {
    case kExpectValue:
    case kExpectRange:
    case kExpectOrphaned: {
        const orvane_host::DataRefValue read = h.datarefs.readValue(c.name, c.element);
        if (!read.exists) {
            r.failure(c, "no dataref named " + c.name);
        } else if (c.form == kExpectOrphaned) {
            if (read.orphaned) r.pass(c, "reads 0");
            else r.failure(c, read.readable ? "it is live, value " + valueText(read.value) : read.message);
        } else if (!read.orphaned && !read.readable) {
            r.failure(c, read.message);
        } else {
            // An orphaned dataref reads 0, as it does in the simulator. A
            // float is the number written as a float holds it.
            const double value = read.orphaned ? 0.0 : read.value;
            const auto same = [&read](double a, double b) {
                return a == b || (!read.whole && static_cast<float>(a) == static_cast<float>(b));
            };
            const bool ok = c.form == kExpectValue ? same(value, c.number)
                                                   : (value >= c.number || same(value, c.number)) &&
                                                         (value <= c.upTo || same(value, c.upTo));
            const std::string got = valueText(value) + (read.orphaned ? ", orphaned" : "");
            if (ok) r.pass(c, c.form == kExpectRange || read.orphaned ? got : "");
            else r.failure(c, "got " + got);
        }
        return true;
    }
    case kExpectRan: {
        for (const orvane_host::CommandInfo& command : h.commands.list()) {
            if (command.name != c.name) continue;
            if (command.begun == c.count) r.pass(c, "");
            else r.failure(c, "it ran " + formatInteger(command.begun) + (command.begun == 1 ? " time" : " times"));
            return true;
        }
        // Made once looked up; never looked up, it never ran.
        if (h.commands.known(c.name) && c.count == 0) r.pass(c, "");
        else if (h.commands.known(c.name)) r.failure(c, "it never ran");
        else r.failure(c, "no command " + c.name + " was made, nor is it in X-Plane's list");
        return true;
    }
    case kExpectTravel: {
        const int door = static_cast<int>(c.value);
        const double took = r.lastTravel(door, c.flag);
        const double frame = h.loops.frameRate() > 0.0 ? 1.0 / h.loops.frameRate() : h.loops.nominalFramePeriod();
        const double tolerance = std::max(c.toleranceInFrames ? c.tolerance * frame : c.tolerance, 0.0005);
        if (took < 0.0) {
            const orvane_host::DataRefRead now = h.datarefs.readInt(doorDataRef(door));
            const std::string stands = "it reads " + formatInteger(now.exists ? now.value : 0);
            double lastStep = 0.0;
            r.failure(c, r.doorMoved(door, &lastStep)
                             ? std::string("the door has not ") + (c.flag ? "opened" : "closed") + " fully yet: " +
                                   stands + ", since its last step at " + formatSeconds(lastStep) + " s"
                             : "the door never moved: " + stands +
                                   " as it did at the start; a door moves on its key, a command or its armed "
                                   "weapon, and only with a transit time above 0");
        } else if (std::fabs(took - c.number) <= tolerance + 1e-9) {
            r.pass(c, "took " + formatSeconds(took) + " s");
        } else {
            r.failure(c, "took " + formatSeconds(took) + " s");
        }
        return true;
    }
    case kExpectLog:
    case kExpectNoLog: {
        long long found = 0;
        for (const std::string& line : r.logLines()) found += line == c.text ? 1 : 0;
        if (c.count >= 0) {
            if (found == c.count) r.pass(c, "");
            else r.failure(c, "the log has it " + formatInteger(found) + (found == 1 ? " time" : " times"));
        } else if ((found > 0) == (c.form == kExpectLog)) {
            r.pass(c, "");
        } else {
            r.failure(c, found > 0 ? "the log has that line" : "the log has no such line");
        }
        return true;
    }
    case kExpectFault:
    case kExpectWarning: {
        const bool warning = c.form == kExpectWarning;
        if (r.expectFault(c.text, warning)) r.pass(c, "");
        else r.failure(c, warning ? "no warning says that" : "no unexpected fault says that");
        return true;
    }
    case kExpectHotkeys: {
        const std::vector<std::string> got = r.hotkeyList();
        if (got == c.list) r.pass(c, "");
        else r.failure(c, "registered: " + listOrNone(got, ", "));
        return true;
    }
    case kExpectEditor:
    case kExpectTool: {
        const std::vector<std::string> got =
            r.browserList(c.form == kExpectEditor ? orvane_host::kDataRefEditor : orvane_host::kDataRefTool);
        if (got == c.list) r.pass(c, formatInteger(static_cast<long long>(got.size())) + " received");
        else r.failure(c, "received: " + listOrNone(got));
        return true;
    }
    case kExpectCommands: {
        const std::vector<std::string> got = r.commandList();
        if (got == c.list) r.pass(c, formatInteger(static_cast<long long>(got.size())) + " handled");
        else r.failure(c, "handled: " + listOrNone(got));
        return true;
    }
    }
    return true;
}

using K = Verb::Kind;

}  // namespace

const Verb kExpectVerb = {"expect",
    "DATAREF[INDEX] = V | DATAREF[INDEX] in A..B | DATAREF orphaned | DOOR opened|closed in T [within N frames|S] | "
    "log \"LINE\" [N times] | no-log \"LINE\" | hotkeys none|COMBINATION DOOR, ... | commands none|doors|NAME... | "
    "command NAME ran N times | editor none|doors|DATAREF... | tool none|doors|DATAREF... | fault \"TEXT\" | "
    "warning \"TEXT\"",
    "a dataref's value (an array's element by its index; a float's as a float holds it); how long the door's last opening or closing took, from its first step to its end; a whole "
    "log line (N times: so often, the repeats the transcript folds counted) or its absence (paths in the simulator "
    "folder relative to it, with '/'); the registered hotkeys in "
    "order, as show hotkeys names them (DOWN+R ramp door, DOWN+F1 door 1) or as COMBINATION=DESCRIPTION (DOWN+R=03); "
    "the commands that have a handler, in creation order (doors: the door commands); how often a command was "
    "begun (once counts one), X-Plane's listed ones too; what DataRefEditor or "
    "DataRefTool received; a fault that says TEXT (then not counted against the run); a warning that says TEXT",
    K::Plain, parseExpect, runExpect};

}  // namespace orvane_sim
