// SPDX-License-Identifier: MIT
#pragma once

#include "hotkeyavailability.h"

#include <QCoreApplication>

class QAbstractButton;

// The buttons whose tooltips name the hotkeys.
struct HotkeyButtons
{
    QAbstractButton *start;
    QAbstractButton *stop;
    QAbstractButton *add;
    QAbstractButton *record;
};

// Names the hotkeys in the buttons' tooltips, which promise only the keys that work, and lists
// the reasons of those that do not. A hotkey left out of `hotkeys` works, under its own name.
// `capturePicks`: the capture key starts picking, where the toolkit cannot read the pointer's
// position outside the window.
class HotkeyHints
{
    Q_DECLARE_TR_FUNCTIONS(HotkeyHints)

public:
    static void show(const HotkeyButtons &buttons, const QList<HotkeyAvailability> &hotkeys,
                     bool capturePicks);
};
