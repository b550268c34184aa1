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
    QString key;    // as bound (F6 to F9, unless the user or the desktop chose another), or empty
    QString whyNot; // when not available, unless it is bound to nothing
};

// Every hotkey, available unless it is in `unavailable`, named as in `keys` where the user or the
// desktop binds it; a hotkey named by an empty text is bound to nothing, so not available.
QList<HotkeyAvailability> hotkeyAvailability(const std::vector<UnavailableHotkey> &unavailable,
                                             const std::map<Hotkey, std::string> &keys = {});

// The key that sets `action` off, as `hotkeys` name it; empty when none does. A hotkey left out
// of `hotkeys` works, under its own name.
QString workingKey(const QList<HotkeyAvailability> &hotkeys, Hotkey action);
