// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"

#include <QList>
#include <QString>

#include <map>
#include <string>
#include <vector>

// What the window knows of one hotkey.
struct HotkeyAvailability
{
    Hotkey action;
    bool available = true;
    QString key;    // as bound: F6, F7, F8, or the key the desktop names (the user may choose it)
    QString whyNot; // when not available
};

// Every hotkey, available unless it is in `unavailable`, named as in `keys` where the desktop
// names it.
QList<HotkeyAvailability> hotkeyAvailability(const std::vector<UnavailableHotkey> &unavailable,
                                             const std::map<Hotkey, std::string> &keys = {});
