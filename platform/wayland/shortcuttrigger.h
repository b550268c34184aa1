// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"

#include <string>

// A key trigger as the desktop's shortcuts take it ("CTRL+SHIFT+k", "KP_Add": modifiers, then the
// key's keysym name, as XDG shortcut triggers write them), through the one table of
// keys; empty for a trigger the desktop cannot take (a side button, nothing).
std::string desktopShortcutTrigger(const HotkeyTrigger &trigger);
