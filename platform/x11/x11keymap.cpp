// SPDX-License-Identifier: MIT
#include "x11keymap.h"

#include <cstdlib>

namespace {

constexpr xcb_keysym_t levelThreeShift = 0xfe03; // ISO_Level3_Shift, AltGr
constexpr uint16_t lockModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
constexpr uint16_t numLock = XCB_MOD_MASK_2; // on X servers' usual maps

bool isKeypadKeysym(xcb_keysym_t keysym)
{
    return keysym >= 0xff80 && keysym <= 0xffbd;
}

// The X11 modifier masks of HotkeyModifier bits; Alt and the Windows key are Mod1 and Mod4 on
// X servers' usual maps.
uint16_t x11Modifiers(unsigned modifiers)
{
    uint16_t mask = 0;
    if (modifiers & ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

} // namespace

X11Keymap::X11Keymap(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    minKeycode = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_generic_error_t *error = nullptr;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), &error);
    if (!mapping) {
        failure = "cannot read the keyboard map";
        std::free(error);
        return;
    }
    perKeycode = mapping->keysyms_per_keycode;
    const xcb_keysym_t *all = xcb_get_keyboard_mapping_keysyms(mapping);
    keysyms.assign(all, all + count * perKeycode);
    std::free(mapping);

    // AltGr is the modifier that holds a key of ISO_Level3_Shift.
    xcb_get_modifier_mapping_reply_t *modifiers =
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
    if (!modifiers)
        return;
    const xcb_keycode_t *keycodes = xcb_get_modifier_mapping_keycodes(modifiers);
    for (int modifier = 0; modifier < 8 && !levelThree; ++modifier) {
        for (int i = 0; i < modifiers->keycodes_per_modifier; ++i) {
            const xcb_keycode_t keycode = keycodes[modifier * modifiers->keycodes_per_modifier + i];
            if (keycode < minKeycode)
                continue;
            for (int column = 0; column < perKeycode; ++column) {
                if (keysyms[size_t((keycode - minKeycode) * perKeycode + column)] ==
                    levelThreeShift)
                    levelThree = uint16_t(1u << modifier);
            }
        }
    }
    std::free(modifiers);
}

std::optional<X11Key> X11Keymap::keyOf(const HotkeyTrigger &trigger,
                                       UnavailableHotkey &refusal) const
{
    if (!failure.empty()) {
        refusal.why = HotkeyRefusal::SystemRefused;
        refusal.detail = failure;
        return std::nullopt;
    }
    const std::optional<SystemKey> systemKey = systemKeyOf(trigger);
    if (!systemKey) {
        refusal.why = HotkeyRefusal::NotAHotkeyKey;
        return std::nullopt;
    }
    const xcb_keysym_t wanted = systemKey->x11Keysym;
    // The core map lists a key's first group as levels 1 and 2 in columns 0 and 1, the second
    // group in 2 and 3, then the first group's levels 3 and 4 (AltGr, AltGr+Shift) in 4 and 5.
    // The lowest level that types the keysym is the one a person uses.
    struct Level
    {
        int column;
        uint16_t modifiers;
    };
    const Level levels[] = {{0, 0},
                            {1, XCB_MOD_MASK_SHIFT},
                            {4, levelThree},
                            {5, uint16_t(levelThree | XCB_MOD_MASK_SHIFT)}};
    const int keycodes = perKeycode ? int(keysyms.size()) / perKeycode : 0;
    for (const Level &level : levels) {
        if (level.column >= perKeycode || (level.column >= 4 && !levelThree))
            continue;
        for (int index = 0; index < keycodes; ++index) {
            const xcb_keysym_t *key = &keysyms[size_t(index * perKeycode)];
            if (key[level.column] != wanted)
                continue;
            X11Key found;
            found.keycode = xcb_keycode_t(minKeycode + index);
            found.modifiers = uint16_t(x11Modifiers(trigger.modifiers) | level.modifiers);
            found.freeLocks = lockModifiers;
            // The keypad's second level is Num Lock's, not Shift's: its digits need Num Lock on,
            // and the keys in their place with Num Lock off need it off.
            if (isKeypadKeysym(wanted) && perKeycode > 1 && isKeypadKeysym(key[1]) &&
                key[0] != key[1]) {
                found.freeLocks = XCB_MOD_MASK_LOCK;
                if (level.column == 1)
                    found.modifiers = uint16_t(x11Modifiers(trigger.modifiers) | numLock);
            }
            return found;
        }
    }
    refusal.why = HotkeyRefusal::NotOnThisKeyboard;
    return std::nullopt;
}
