// Menus, as X-Plane gives them to plug-ins: the Plugins menu the simulator
// makes at start, menus in the menu bar and submenus that plug-ins create,
// items appended to them. Menus are sandboxed: a plug-in sees only its own
// menus and its own items of the Plugins menu, numbered from 0 among its
// own. Picking an item calls the handler of the menu that holds it, with the
// menu's and the item's references, as the plug-in that created the menu.
#ifndef ORVANE_HOST_MENUS_H
#define ORVANE_HOST_MENUS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CallContext.h"
#include "Faults.h"
#include "Types.h"

namespace orvane_host {

// One item, as a scenario finds it by its path.
struct MenuItemView {
    std::string path;        // "Plugins > Kestrine companion > Open the bomb door"
    int owner = kNoPlugin;   // the plug-in that appended it
    bool submenu = false;    // it opens a menu of its own
};

// The outcome of picking an item by its path.
struct MenuPick {
    bool found = false;
    bool submenu = false;  // the path names an item that opens a submenu
    bool called = false;   // a handler was called
    bool disabled = false; // the menu's plug-in is not enabled: X-Plane shows its menus greyed out
    std::string menu;      // the name of the menu that holds the item
    int owner = kNoPlugin; // that menu's plug-in
};

// Refusing, XPLMCreateMenu gives NULL.
class Menus : public HostPart {
public:
    Menus(Faults& faults, CallContext& context) : HostPart(faults, context) { reset(); }

    // Back to the simulator's Plugins menu alone, empty.
    void reset();

    // The operations a plug-in calls.
    void* pluginsMenu() const { return plugins_; }
    // parent NULL: a menu in the menu bar; otherwise a submenu on the
    // caller's item `parentItem` of `parent`. NULL when refused.
    void* create(const char* name, void* parent, int parentItem, MenuHandlerFn handler, void* menuRef);
    // The item's index among the caller's own items of `menu`; < 0 when refused.
    int append(void* menu, const char* name, void* itemRef);
    // The menu and the submenus on its items; the item that held it stays.
    void destroy(void* menu);

    // The simulator's side: the user picks the item at `path`, names from
    // the menu bar down joined by " > ".
    MenuPick pick(const std::string& path);
    // Every item, in the order the menus show them.
    std::vector<MenuItemView> items() const;
    // The menus a plug-in created and has not destroyed, by name.
    std::vector<std::string> menusOf(int plugin) const;
    // The plug-in's code is gone: its menus and its items go with it.
    void dropOwnedBy(int plugin);

private:
    struct Item {
        std::string name;
        void* ref = nullptr;
        int owner = kNoPlugin;
        void* submenu = nullptr;
    };
    struct Menu {
        std::string name;
        int owner = kNoPlugin;  // kNoPlugin: the simulator's Plugins menu
        MenuHandlerFn handler = nullptr;
        void* ref = nullptr;
        void* parent = nullptr;  // null: in the menu bar
        std::vector<Item> items;
    };

    Menu* byId(void* id);
    // A menu the caller may use: its own, or the Plugins menu.
    Menu* usable(void* id, const char* operation);
    // The index into menu.items of the caller's item `index`, or -1.
    int ownItem(const Menu& menu, int index) const;
    void erase(void* id);
    void collect(void* id, const std::string& prefix, std::vector<MenuItemView>* out) const;

    void* plugins_ = nullptr;
    std::map<void*, Menu> menus_;
    std::vector<void*> order_;  // menus in creation order; the Plugins menu first
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_MENUS_H
