// What the user and the simulator do to the plug-in: press, command, set.

#include <climits>
#include <cmath>

#include "DoorTable.h"
#include "Doors.h"
#include "Format.h"
#include "Keys.h"
#include "NearestName.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Verbs.h"

namespace orvane_sim {

namespace {

std::string handlers(int n) { return formatInteger(n) + (n == 1 ? " handler" : " handlers"); }

std::string ran(const orvane_host::CommandRun& run) {
    return handlers(run.called) + (run.stopped ? ", one said stop" : "");
}

// "rockets_armed" for "sim/cockpit/weapons/rocket_armed": the nearest known
// name, shortened to its last part when the folders are the same.
std::string nearestName(const std::string& name, const std::vector<std::string>& known) {
    // Farther than this is no suggestion.
    Orvane_NearestName look = Orvane_LookForNearestName(name.c_str(), 3);
    for (const std::string& candidate : known) Orvane_OfferName(look, candidate.c_str());
    const std::string best = look.Nearest ? look.Nearest : "";
    if (best.empty()) return best;
    const std::size_t slash = best.rfind('/');
    if (slash != std::string::npos && name.compare(0, slash + 1, best, 0, slash + 1) == 0) return best.substr(slash + 1);
    return best;
}

// A door's command as a scenario writes it: "bomb_door_toggle".
std::string commandWord(int door, int kind) { return wordFromCommand(doorCommand(door, kind)); }

// A time such as 0.5s at t[i], after 'hold': the hold of a key or a command.
bool parseHoldTime(P& p, const Tokens& t, std::size_t i, Command& c) {
    if (!parseSeconds(P::word(t, i), &c.number) || c.number < 0.0 || c.number > 1e7)
        return p.fail("a time such as 0.5s after 'hold'", t, i);
    return p.noMore(t, i + 1);
}

bool parsePress(P& p, const Tokens& t, Command& c) {
    if (t.size() < 2) return p.fail("a key combination such as SHIFT+CONTROL+F5 after 'press'");
    unsigned char key = 0;
    int flags = 0;
    std::string why;
    if (!parseKeyCombination(t[1].text, &key, &flags, &why)) return p.fail(why);
    c.text = t[1].text;
    c.value = key;
    c.value2 = flags;
    const bool oneEvent = (flags & (orvane_host::kKeyDownFlag | orvane_host::kKeyUpFlag)) != 0;
    c.form = oneEvent ? kPressEvent : kPressTap;
    if (P::word(t, 2) == "hold") {
        if (oneEvent)
            return p.fail("a combination without DOWN or UP before 'hold': a held key sends its down, repeat and up "
                          "events itself",
                          t[1].text);
        c.form = kPressHold;
        return parseHoldTime(p, t, 3, c);
    }
    return p.noMore(t, 2);
}

// The combination was read when the scenario was parsed: its key in
// Command::value, its flags in value2. A tap is its down event and then its
// up event, in the same frame.
bool runPress(ScenarioRunner& r, const Command& c) {
    const unsigned char key = static_cast<unsigned char>(c.value);
    const int flags = static_cast<int>(c.value2);
    const std::string head = "press " + c.text;
    std::vector<std::string> fired;
    switch (c.form) {
    case kPressEvent: {
        const std::string text = r.keyEvent(key, flags, &fired);
        r.markPress(c.text, fired);
        if (r.echoing()) r.echo(head + ": fired " + text);
        break;
    }
    case kPressTap: {
        const std::string down = r.keyEvent(key, flags | orvane_host::kKeyDownFlag, &fired);
        const std::string up = r.keyEvent(key, flags | orvane_host::kKeyUpFlag, &fired);
        r.markPress(c.text, fired);
        if (r.echoing()) r.echo(head + ": down fired " + down + ", up fired " + up);
        break;
    }
    case kPressHold: {
        const std::string down = r.keyEvent(key, flags | orvane_host::kKeyDownFlag, &fired);
        r.markPress(c.text + " held", fired);
        r.echo(head + " hold " + formatDecimal(c.number, 6) + " s: down fired " + down);
        r.holdKey(key, flags);
        r.host().loops.runFor(c.number);
        const std::string repeats = r.releaseKey();
        fired.clear();
        const std::string up = r.keyEvent(key, flags | orvane_host::kKeyUpFlag, &fired);
        if (!fired.empty()) r.markPress(c.text + " released", fired);
        r.echo(head + " released: " + repeats + ", up fired " + up);
        break;
    }
    }
    return true;
}

// The door's command a misspelt one most likely is: ramp_door_toggel is ramp_door_toggle.
std::string nearestDoorCommand(const std::string& word) {
    std::vector<std::string> words;
    for (int door = 0; door < doorCount(); ++door)
        for (int kind = 0; kind < commandKindCount(); ++kind) words.push_back(commandWord(door, kind));
    return nearestName(word, words);
}

bool parseCommand(P& p, const Tokens& t, Command& c) {
    const std::string name = P::word(t, 1);
    if (name.empty() || (name.find('/') == std::string::npos && !isDoorCommandWord(name))) {
        const std::string nearest = name.empty() ? std::string() : nearestDoorCommand(name);
        return p.failSuggesting("a door's command such as " + commandWord(Orvane_BombDoor, Orvane_CommandToggle) +
                                    " (" + std::string(doorName(0)) +
                                    "_toggle, _open or _close, and so on for each door) or a command's whole name "
                                    "after 'command'",
                                name, nearest.empty() ? nullptr : nearest.c_str());
    }
    c.name = commandFromWord(name);
    const std::string how = P::word(t, 2);
    if (how.empty() || how == "once") c.form = kCommandOnce;
    else if (how == "begin") c.form = kCommandBegin;
    else if (how == "end") c.form = kCommandEnd;
    else if (how == "hold") {
        c.form = kCommandHold;
        return parseHoldTime(p, t, 3, c);
    } else {
        return p.fail("once, begin, end or hold DURATION after the command", how);
    }
    return p.noMore(t, how.empty() ? 2 : 3);
}

bool runCommand(ScenarioRunner& r, const Command& c) {
    Host& h = r.host();
    void* command = h.commands.lookUp(c.name);
    const std::string head = "command " + wordFromCommand(c.name);
    if (!command) {
        r.warn(c, "no command " + c.name + " has been created" +
                      (h.lists.hasCommands() ? ", nor is it in X-Plane's list" : std::string()));
        return true;
    }
    switch (c.form) {
    case kCommandOnce: {
        const orvane_host::CommandRun begun = h.commands.begin(command);
        const orvane_host::CommandRun ended = h.commands.end(command);
        r.echo(head + " once: " + ran(begun) + " at begin, " + ran(ended) + " at end");
        break;
    }
    case kCommandBegin:
        r.echo(head + " begin: " + ran(h.commands.begin(command)));
        break;
    case kCommandEnd:
        r.echo(head + " end: " + ran(h.commands.end(command)));
        break;
    case kCommandHold: {
        const orvane_host::CommandRun begun = h.commands.begin(command);
        r.echo(head + " hold " + formatDecimal(c.number, 6) + " s: " + ran(begun) + " at begin");
        const long before = r.continueCalls();
        h.loops.runFor(c.number);
        r.echo(head + " released: " + formatInteger(r.continueCalls() - before) + " handler calls while held, " +
               ran(h.commands.end(command)) + " at end");
        break;
    }
    }
    return true;
}

bool parseSet(P& p, const Tokens& t, Command& c) {
    if (t.size() < 2) return p.fail("a dataref name after 'set'");
    if (!parseDataRef(p, t[1].text, c)) return false;
    if (t.size() > 2 && t[2].quoted) {
        c.form = kSetText;
        c.text = t[2].text;
        return p.noMore(t, 3);
    }
    c.form = kSetNumber;
    if (!parseNumber(P::word(t, 2), &c.number) || !std::isfinite(c.number))
        return p.fail("a number after the dataref name (2, 0.25; a quoted text for a byte array)", t, 2);
    c.value = static_cast<long long>(c.number);
    if (static_cast<double>(c.value) == c.number && (c.value < INT_MIN || c.value > INT_MAX))
        return p.fail("a whole number that fits in 32 bits after the dataref name", t, 2);
    return p.noMore(t, 3);
}

bool runSet(ScenarioRunner& r, const Command& c) {
    Host& h = r.host();
    const std::string shown = "set " + wordFromDataRef(c.name) +
                              (c.element >= 0 ? "[" + formatInteger(c.element) + "]" : std::string()) + " " +
                              (c.form == kSetText ? "\"" + c.text + "\"" : valueText(c.number));
    bool plugin = false;
    for (const auto& ref : h.datarefs.list())
        if (ref.name == c.name && ref.owner == orvane_host::DataRefOwner::Plugin) plugin = true;
    const bool whole = c.form == kSetNumber && c.element < 0 && static_cast<double>(c.value) == c.number;
    if (!h.datarefs.known(c.name)) {
        std::vector<std::string> known;
        for (const auto& ref : h.datarefs.list()) known.push_back(ref.name);
        const std::string suggestion = nearestName(c.name, known);
        r.warn(c, "nothing reads " + c.name + (suggestion.empty() ? std::string() : "; did you mean " + suggestion + "?"));
        // The simulator's int, made by the line: what a scenario arms weapons with.
        if (!whole) {
            r.echo(shown + ": refused, no dataref of that name holds such a value (only a whole number makes an int)");
            return true;
        }
        h.datarefs.defineInt(c.name, static_cast<int>(c.value));
        r.echo(shown);
        return true;
    }
    const orvane_host::DataRefValue before = h.datarefs.readValue(c.name, c.element);
    const orvane_host::DataRefValue written =
        c.form == kSetText ? h.datarefs.writeText(c.name, c.text) : h.datarefs.writeValue(c.name, c.element, c.number);
    if (plugin) {
        r.echo(shown + (written.readable ? std::string(": written") : ": refused, " + written.message));
        return true;
    }
    if (!written.readable) {
        r.echo(shown + ": refused, " + written.message);
        return true;
    }
    std::string arming;
    if (whole && armingChange(c.name, before.ok() ? static_cast<long long>(before.value) : 0, c.value, &arming))
        r.recorder().event(r.nowMicros(), EventKind::Arming, arming);
    r.echo(shown);
    return true;
}

using K = Verb::Kind;

}  // namespace

const Verb kPressVerb = {"press", "COMBINATION [hold DURATION]",
    "press a key combination, modifier and key names as in the setup file (SHIFT+CONTROL+F5) or a key code 0xNN, "
    "as X-Plane sends it: its down event (the modifiers and DOWN), then its up event (the modifiers and UP); hold "
    "sends a repeat (the modifiers alone) every frame from 0.5 s after the down event until DURATION ends; a "
    "combination that names DOWN or UP is that one event alone",
    K::Plain, parsePress, runPress};
const Verb kCommandVerb = {"command", "NAME [once | begin | end | hold DURATION]",
    "run an X-Plane command, as a key or joystick binding does: a door's (" +
        commandWord(Orvane_BombDoor, Orvane_CommandToggle) + ", " + commandWord(Orvane_RampDoor, Orvane_CommandOpen) +
        ", " + commandWord(Orvane_Door1, Orvane_CommandClose) +
        "...) or any by its whole name; once (the default) is begin and end, hold repeats it every frame for "
        "DURATION",
    K::Plain, parseCommand, runCommand};
const Verb kSetVerb = {"set", "DATAREF[INDEX] VALUE | DATAREF \"TEXT\"",
    "set a simulator dataref (" + std::string(Orvane_DoorTable[Orvane_RocketDoor].ArmedDataRef) +
        "), one of X-Plane's list whether writable or not (an array's element by its index, a byte array to a "
        "text), or a plug-in's; a write to a plug-in's read-only datarefs is refused and reported",
    K::Plain, parseSet, runSet};

}  // namespace orvane_sim
