// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"

#include <QKeySequence>
#include <QString>

#include <optional>

class QSettings;

// The hotkeys' triggers as the user sees and keeps them. Settings hold each as text: a key
// sequence in the toolkit's portable form ("Ctrl+Shift+F9"), "mouse:back" or "mouse:forward",
// or an empty text for nothing.

// The first key of `sequence`, with its modifiers; nothing when it is empty.
HotkeyTrigger keyTrigger(const QKeySequence &sequence);
// The key the user pressed: `key` with the modifiers held, the keypad's apart from the main
// keyboard's; nothing for a modifier pressed alone.
HotkeyTrigger pressedKeyTrigger(int key, Qt::KeyboardModifiers modifiers, const QString &text);
// The mouse's back (1) or forward (2) side button.
HotkeyTrigger sideButtonTrigger(int button);
// The key a key trigger stands for, as the key editor shows it.
QKeySequence triggerSequence(const HotkeyTrigger &trigger);
// What the user sees of a trigger, in the window's language.
QString triggerName(const HotkeyTrigger &trigger);

QString triggerText(const HotkeyTrigger &trigger);
// The trigger `text` stands for (a trigger of nothing for an empty text); none when no trigger
// a hotkey may have stands for it.
std::optional<HotkeyTrigger> triggerFromText(const QString &text);

// What the user has bound, in the settings' "keys/" group; the defaults for what they have not,
// and for what the settings hold no trigger of.
HotkeyBindings savedHotkeyBindings(const QSettings &settings);
void saveHotkeyBinding(QSettings &settings, Hotkey key, const HotkeyTrigger &trigger);

// What a hotkey does, for the keys dialog and reasons ("开始/停止").
QString hotkeyAction(Hotkey key);
