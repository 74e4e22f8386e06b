// The user picks a menu item: menu PATH.

#include "Format.h"
#include "ScenarioParser.h"
#include "ScenarioRunner.h"
#include "Verbs.h"

namespace orvane_sim {

namespace {

// The path's names, from the menu bar down, joined by '>': words or a quoted text.
bool parseMenu(P& p, const Tokens& t, Command& c) {
    for (std::size_t i = 1; i < t.size(); ++i) c.text += (i > 1 ? " " : "") + t[i].text;
    if (c.text.find('>') == std::string::npos)
        return p.fail("a menu item's path after 'menu', its names from the menu bar down joined by '>', such as "
                      "\"Plugins > Kestrine companion > Open the bomb door\"",
                      c.text);
    return true;
}

// The handler of the menu that holds the item runs, as the plug-in whose menu it is.
bool runMenu(ScenarioRunner& r, const Command& c) {
    const orvane_host::MenuPick pick = r.host().menus.pick(c.text);
    if (!pick.found) {
        r.warn(c, "no menu item " + c.text + " (the items: " + listOrNone(r.menuLines()) + ")");
        return true;
    }
    if (pick.submenu) {
        r.warn(c, c.text + " opens a menu: pick an item of it");
        return true;
    }
    r.echoFrom(pick.owner, "menu " + c.text + ": " +
                               (pick.disabled ? "its plug-in is not enabled: the item is greyed out, no handler called"
                                : pick.called ? "the handler of \"" + pick.menu + "\" called"
                                              : "no handler to call"));
    return true;
}

using K = Verb::Kind;

}  // namespace

const Verb kMenuVerb = {"menu", "PATH",
    "pick a menu item, as the user does: its names from the menu bar down joined by '>' (Plugins > Kestrine "
    "companion > Open the bomb door); the handler of its menu runs",
    K::Plain, parseMenu, runMenu};

}  // namespace orvane_sim
