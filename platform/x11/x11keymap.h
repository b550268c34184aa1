// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

// A hotkey's key as the X server takes it: a keycode with the modifiers that must be held, and
// the locks that may be on or off.
struct X11Key
{
    xcb_keycode_t keycode = 0;
    uint16_t modifiers = 0;
    uint16_t freeLocks = 0;
};

// The X server's keyboard map, read once: which key, with which of Shift and AltGr, types a
// keysym, as a person types it.
class X11Keymap
{
public:
    // Reads the map from `connection`; on failure every key is refused with why.
    explicit X11Keymap(xcb_connection_t *connection);

    // The key that types the trigger's keysym, with the trigger's modifiers and those the keysym
    // needs; nothing, with why in `refusal`, where this keyboard has no such key.
    std::optional<X11Key> keyOf(const HotkeyTrigger &trigger, UnavailableHotkey &refusal) const;

private:
    std::string failure;
    xcb_keycode_t minKeycode = 0;
    int perKeycode = 0;
    std::vector<xcb_keysym_t> keysyms;
    uint16_t levelThree = 0; // the modifier of AltGr (ISO_Level3_Shift), where there is one
};
