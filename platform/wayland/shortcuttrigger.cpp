// SPDX-License-Identifier: MIT
#include "shortcuttrigger.h"

#include <X11/Xlib.h>

// Joins the modifiers, in the fixed order Control, Alt, Shift, Meta, and the key's X11 keysym
// name: Meta and Alt with F8 give "ALT+LOGO+F8". A key without a keysym name gives an empty
// string, even with modifiers.
std::string desktopShortcutTrigger(const HotkeyTrigger &trigger)
{
    if (trigger.kind != HotkeyTrigger::Kind::Key)
        return {};
    const std::optional<SystemKey> key = systemKeyOf(trigger);
    const char *name = key ? XKeysymToString(key->x11Keysym) : nullptr;
    if (!name)
        return {};
    std::string text;
    for (const auto &[bit, word] : {std::pair{ControlModifier, "CTRL+"},
                                    {AltModifier, "ALT+"},
                                    {ShiftModifier, "SHIFT+"},
                                    {MetaModifier, "LOGO+"}}) {
        if (trigger.modifiers & bit)
            text += word;
    }
    return text + name;
}
