// One hotkey slot: the key, modifiers and whether the setup file gave the
// door a hotkey at all. Only active slots are registered with the host.
#ifndef ORVANE_HOTKEYCLASS_H
#define ORVANE_HOTKEYCLASS_H

class Orvane_Hotkey {
public:
    Orvane_Hotkey();

    int GetHotKey() { return HotKey; }
    int GetHotKeyModifier() { return HotKeyModifier; }
    int GetHotKeyActive() { return HotKeyActive; }

    void SetHotKey(int inHotKey) { HotKey = inHotKey; }
    void SetHotKeyModifier(int inHotKeyModifier) { HotKeyModifier = inHotKeyModifier; }
    void SetHotKeyActive(int inHotKeyActive) { HotKeyActive = inHotKeyActive; }

private:
    int HotKey;
    int HotKeyModifier;
    int HotKeyActive;
};

#endif  // ORVANE_HOTKEYCLASS_H
