// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"

// Triggers for tests of the system's hotkeys, which need no toolkit.

// The toolkit's numbers (Qt::Key) of keys the tests bind.
constexpr int toolkitF8 = 0x01000037;
constexpr int toolkitF9 = 0x01000038;
constexpr int toolkitHome = 0x01000010;

inline HotkeyTrigger keyWith(int toolkitKey, unsigned modifiers, const char *name)
{
    HotkeyTrigger trigger;
    trigger.kind = HotkeyTrigger::Kind::Key;
    trigger.key = toolkitKey;
    trigger.modifiers = modifiers;
    trigger.name = name;
    return trigger;
}

inline HotkeyTrigger sideButton(int button, const char *name)
{
    HotkeyTrigger trigger;
    trigger.kind = HotkeyTrigger::Kind::SideButton;
    trigger.sideButton = button;
    trigger.name = name;
    return trigger;
}
