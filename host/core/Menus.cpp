#include "Menus.h"

#include <algorithm>

#include "Format.h"
#include "Handles.h"

namespace orvane_host {

namespace {

const char kPath[] = " > ";

// "Open the bomb door" out of "Plugins > Kestrine companion > Open the bomb door".
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> names;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t at = path.find('>', begin);
        std::string name = path.substr(begin, at == std::string::npos ? std::string::npos : at - begin);
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        names.push_back(name);
        if (at == std::string::npos) return names;
        begin = at + 1;
    }
}

}  // namespace

void Menus::reset() {
    refuse_ = false;
    menus_.clear();
    order_.clear();
    plugins_ = newHandle();
    Menu& plugins = menus_[plugins_];
    plugins.name = "Plugins";
    order_.push_back(plugins_);
}

Menus::Menu* Menus::byId(void* id) {
    auto it = menus_.find(id);
    return it == menus_.end() ? nullptr : &it->second;
}

Menus::Menu* Menus::usable(void* id, const char* operation) {
    Menu* menu = byId(id);
    if (!menu) {
        faults_.add(std::string(operation) + " with an unknown menu");
        return nullptr;
    }
    if (id != plugins_ && menu->owner != context_.current()) {
        faults_.add(std::string(operation) + " with the menu \"" + menu->name + "\" of plug-in " +
                    formatInteger(menu->owner) + ": a plug-in sees only its own menus");
        return nullptr;
    }
    return menu;
}

int Menus::ownItem(const Menu& menu, int index) const {
    int seen = 0;
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        if (menu.items[i].owner != context_.current()) continue;
        if (seen++ == index) return static_cast<int>(i);
    }
    return -1;
}

void* Menus::create(const char* name, void* parent, int parentItem, MenuHandlerFn handler, void* menuRef) {
    if (refuse_) return nullptr;
    // The name shows only in the menu bar: a submenu's may be NULL, and it
    // is known by its item's.
    if (!parent && (!name || !*name)) {
        faults_.add("XPLMCreateMenu without a name for the menu bar; refused");
        return nullptr;
    }
    Item* holder = nullptr;
    if (parent) {
        Menu* menu = usable(parent, "XPLMCreateMenu");
        if (!menu) return nullptr;
        const int at = ownItem(*menu, parentItem);
        if (at < 0) {
            faults_.add("XPLMCreateMenu on item " + formatInteger(parentItem) + " of \"" + menu->name +
                        "\", which the plug-in has not appended; refused");
            return nullptr;
        }
        holder = &menu->items[static_cast<std::size_t>(at)];
        if (holder->submenu) {
            faults_.add("XPLMCreateMenu on the item \"" + holder->name + "\", which already opens a menu; refused");
            return nullptr;
        }
    }
    void* id = newHandle();
    Menu& menu = menus_[id];
    menu.name = holder ? holder->name : name;
    menu.owner = context_.current();
    menu.handler = handler;
    menu.ref = menuRef;
    menu.parent = parent;
    order_.push_back(id);
    if (holder) holder->submenu = id;
    return id;
}

int Menus::append(void* id, const char* name, void* itemRef) {
    Menu* menu = usable(id, "XPLMAppendMenuItem");
    if (!menu) return -1;
    Item item;
    item.name = name ? name : "";
    item.ref = itemRef;
    item.owner = context_.current();
    menu->items.push_back(item);
    int own = 0;
    for (const Item& other : menu->items)
        if (other.owner == item.owner) ++own;
    return own - 1;
}

void Menus::erase(void* id) {
    auto it = menus_.find(id);
    if (it == menus_.end()) return;
    const std::vector<Item> items = it->second.items;
    menus_.erase(it);
    order_.erase(std::remove(order_.begin(), order_.end(), id), order_.end());
    for (const Item& item : items)
        if (item.submenu) erase(item.submenu);
    for (auto& entry : menus_)
        for (Item& item : entry.second.items)
            if (item.submenu == id) item.submenu = nullptr;
}

void Menus::destroy(void* id) {
    if (id == plugins_) {
        faults_.add("XPLMDestroyMenu for the simulator's Plugins menu; refused");
        return;
    }
    if (!usable(id, "XPLMDestroyMenu")) return;
    erase(id);
}

MenuPick Menus::pick(const std::string& path) {
    MenuPick result;
    const std::vector<std::string> names = splitPath(path);
    if (names.size() < 2) return result;
    // The first name is a menu of the menu bar: the Plugins menu or one a
    // plug-in put there.
    void* at = nullptr;
    for (void* id : order_) {
        const Menu& menu = menus_.at(id);
        if (menu.parent == nullptr && menu.name == names[0]) {
            at = id;
            break;
        }
    }
    for (std::size_t n = 1; at && n < names.size(); ++n) {
        Menu& menu = menus_.at(at);
        auto item = std::find_if(menu.items.begin(), menu.items.end(), [&](const Item& i) { return i.name == names[n]; });
        if (item == menu.items.end()) return result;
        if (n + 1 < names.size()) {
            at = item->submenu;
            continue;
        }
        result.found = true;
        result.menu = menu.name;
        result.owner = menu.owner;
        if (item->submenu) {
            result.submenu = true;
            return result;
        }
        if (!context_.runs(menu.owner)) {
            result.disabled = true;
            return result;
        }
        // The simulator's Plugins menu has no handler of a plug-in's.
        if (menu.handler) {
            result.called = true;
            const MenuHandlerFn handler = menu.handler;
            void* const menuRef = menu.ref;
            void* const itemRef = item->ref;
            // Its own copy: the handler may destroy the menu.
            const std::string itemName = item->name;
            Call call;
            call.kind = CallKind::MenuHandler;
            call.plugin = menu.owner;
            call.text = itemName.c_str();
            CallContext::Scope scope(context_, call);
            handler(menuRef, itemRef);
        }
        return result;
    }
    return result;
}

void Menus::collect(void* id, const std::string& prefix, std::vector<MenuItemView>* out) const {
    const Menu& menu = menus_.at(id);
    for (const Item& item : menu.items) {
        MenuItemView view;
        view.path = prefix + kPath + item.name;
        view.owner = item.owner;
        view.submenu = item.submenu != nullptr;
        out->push_back(view);
        if (item.submenu) collect(item.submenu, view.path, out);
    }
}

std::vector<MenuItemView> Menus::items() const {
    std::vector<MenuItemView> out;
    for (void* id : order_) {
        const Menu& menu = menus_.at(id);
        if (menu.parent == nullptr) collect(id, menu.name, &out);
    }
    return out;
}

std::vector<std::string> Menus::menusOf(int plugin) const {
    std::vector<std::string> out;
    for (void* id : order_) {
        const Menu& menu = menus_.at(id);
        if (id != plugins_ && menu.owner == plugin) out.push_back(menu.name);
    }
    return out;
}

void Menus::dropOwnedBy(int plugin) {
    std::vector<void*> theirs;
    for (void* id : order_)
        if (id != plugins_ && menus_.at(id).owner == plugin) theirs.push_back(id);
    for (void* id : theirs) erase(id);
    for (auto& entry : menus_) {
        std::vector<Item>& items = entry.second.items;
        items.erase(std::remove_if(items.begin(), items.end(), [plugin](const Item& i) { return i.owner == plugin; }),
                    items.end());
    }
}

}  // namespace orvane_host
