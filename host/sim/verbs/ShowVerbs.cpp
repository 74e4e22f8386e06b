// What a scenario prints of the run: show, timeline.

#include "Doors.h"
#include "Format.h"
#include "Keys.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Verbs.h"

namespace orvane_sim {

namespace {

// Of an array, these many elements are shown.
constexpr int kElementsShown = 8;

// "value 2.5", "values 1, 0, 0 ... (80)", "text \"N123\"".
std::string listedValueText(const orvane_host::ListedValue& v) {
    using orvane_host::kTypeData;
    using orvane_host::kTypeFloat;
    using orvane_host::kTypeInt;
    if (v.type == kTypeInt) return "value " + formatInteger(v.ints[0]);
    if (v.type == kTypeFloat) return "value " + valueText(v.floats[0]);
    if (v.type == (kTypeFloat | orvane_host::kTypeDouble)) return "value " + valueText(v.number);
    if (v.type == kTypeData) {
        // A C string, when its bytes are printable.
        std::string text;
        bool printable = true;
        for (unsigned char byte : v.bytes) {
            if (byte == 0) break;
            printable = printable && byte >= 0x20 && byte < 0x7F;
            text += static_cast<char>(byte);
        }
        if (printable) return "text \"" + text + "\"";
    }
    std::string out = "values ";
    for (int i = 0; i < v.size && i < kElementsShown; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        out += (i == 0 ? "" : ", ") + (v.type == orvane_host::kTypeIntArray ? formatInteger(v.ints[at])
                                       : v.type == orvane_host::kTypeFloatArray ? valueText(v.floats[at])
                                                                               : formatInteger(v.bytes[at]));
    }
    return out + (v.size > kElementsShown ? " ... (" + formatInteger(v.size) + ")" : std::string());
}

bool parseShow(P& p, const Tokens& t, Command& c) {
    c.text = P::word(t, 1);
    if (c.text != "doors" && c.text != "hotkeys" && c.text != "loops" && c.text != "editor" && c.text != "datarefs" &&
        c.text != "tool" && c.text != "commands" && c.text != "menus" && c.text != "plugins")
        return p.fail("doors, hotkeys, commands, loops, datarefs, menus, plugins, editor or tool after 'show'", c.text);
    return p.noMore(t, 2);
}

bool runShow(ScenarioRunner& r, const Command& c) {
    Host& h = r.host();
    if (c.text == "doors") {
        std::string line = "doors:";
        for (int i = 0; i < doorCount(); ++i) {
            const orvane_host::DataRefRead read = h.datarefs.readInt(doorDataRef(i));
            line += std::string(" ") + doorShortName(i) + " " +
                    (read.ok() ? formatInteger(read.value) : read.orphaned ? "0 (orphaned)" : "-");
        }
        r.say(line);
    } else if (c.text == "hotkeys") {
        if (!r.session().several()) {
            r.say("hotkeys: " + listOrNone(r.hotkeyList(), ", "));
        } else {
            // Beside others, each with the plug-in it belongs to.
            std::vector<std::string> hotkeys = r.hotkeyList();
            const auto registered = h.hotkeys.list();
            for (std::size_t i = 0; i < hotkeys.size() && i < registered.size(); ++i)
                hotkeys[i] += " (" + r.labelOf(registered[i].owner) + ")";
            r.say("hotkeys: " + listOrNone(hotkeys, ", "));
        }
    } else if (c.text == "plugins") {
        for (const std::string& line : r.pluginLines()) r.say(line);
    } else if (c.text == "menus") {
        const std::vector<std::string> items = r.menuLines();
        r.say("menu items: " + formatInteger(static_cast<long long>(items.size())));
        for (const std::string& item : items) r.say("  " + item);
    } else if (c.text == "datarefs") {
        for (const auto& ref : h.datarefs.list()) {
            const bool plugin = ref.owner == orvane_host::DataRefOwner::Plugin;
            // Of the simulator's thousands, those in use.
            if (!plugin && !ref.used) continue;
            const std::string state = ref.state == orvane_host::DataRefState::Live       ? "live"
                                      : ref.state == orvane_host::DataRefState::Orphaned ? "orphaned"
                                                                                         : "unregistered";
            std::string line = "dataref " + ref.name + ": ";
            if (plugin) {
                line += "plug-in's, type " + formatInteger(ref.accessors.type) + ", " +
                        (ref.accessors.writable ? "writable" : "read-only") + ", " + state;
                // Orphaned for the others while its plug-in is disabled.
                if (r.session().several() && ref.state == orvane_host::DataRefState::Live && !h.context.enabled(ref.plugin))
                    line += ", its plug-in disabled: the others read 0";
                r.sayFrom(ref.plugin, line);
            } else if (ref.listed) {
                r.say(line + "X-Plane's " + ref.listedType + ", " + (ref.accessors.writable ? "writable" : "read-only") +
                      ", " + listedValueText(*ref.listed));
            } else if (ref.accessors.type != 0) {
                line += "simulator's, follows the clock";
                r.say(line);
            } else {
                line += "simulator's, value " + formatInteger(ref.hostValue);
                r.say(line);
            }
        }
    } else if (c.text == "editor") {
        r.say("DataRefEditor has received: " + listOrNone(r.browserList(orvane_host::kDataRefEditor)));
    } else if (c.text == "tool") {
        r.say("DataRefTool has received: " + listOrNone(r.browserList(orvane_host::kDataRefTool)));
    } else if (c.text == "commands") {
        const auto commands = h.commands.list();
        r.say("commands: " + formatInteger(static_cast<long long>(commands.size())));
        for (const auto& command : commands) {
            std::string line = "  " + wordFromCommand(command.name) + " \"" + command.description + "\": ";
            if (command.handlers.empty()) line += "no handler";
            for (std::size_t i = 0; i < command.handlers.size(); ++i) {
                const std::string owner = r.labelOf(command.handlers[i].owner);
                line += std::string(i ? ", " : "") + "handler " + (command.handlers[i].before ? "before" : "after") +
                        ", refcon " + (command.handlers[i].refcon ? "set" : "null") +
                        (owner.empty() ? "" : " (" + owner + ")");
            }
            if (command.held) line += "; held";
            if (command.listed)
                line += "; X-Plane's own, run " + formatInteger(command.begun) + (command.begun == 1 ? " time" : " times");
            r.say(line);
        }
    } else {
        const auto loops = h.loops.list();
        r.say("flight loops: " + formatInteger(static_cast<long long>(loops.size())));
        for (const auto& loop : loops) {
            const std::string owner = r.labelOf(loop.owner);
            r.say("  " + (owner.empty() ? "" : owner + ": ") + "flight loop #" + formatInteger(loop.number) + ": " +
                  h.loops.describeDue(loop) + ", " + formatInteger(loop.calls) + " calls" +
                  (loop.phase == orvane_host::kPhaseAfterFlightModel ? ", after the flight model" : ""));
        }
    }
    return true;
}

bool parseTimeline(P& p, const Tokens& t, Command& c) { return onOff(p, t, c, "on", "off"); }

bool runTimeline(ScenarioRunner& r, const Command& c) {
    r.setTimeline(c.flag);
    r.echo(c.flag ? "timeline on" : "timeline off");
    return true;
}

using K = Verb::Kind;

}  // namespace

const Verb kShowVerb = {"show", "doors | hotkeys | commands | loops | datarefs | menus | plugins | editor | tool",
    "print the current state", K::Plain, parseShow, runShow};
const Verb kTimelineVerb = {"timeline", "on | off", "print each door's movements as they happen, from here", K::Plain, parseTimeline,
    runTimeline};

}  // namespace orvane_sim
