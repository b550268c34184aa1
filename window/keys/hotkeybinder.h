// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The system's way of taking hotkeys: listenForHotkeys, or a stand-in in tests.
using HotkeyListening = std::function<std::unique_ptr<HotkeyListener>(
    const HotkeyBindings &, std::function<void(Hotkey)>, std::vector<UnavailableHotkey> &)>;

// Keeps the hotkeys bound as the user has chosen, from the settings, and listens for them; a new
// choice is taken at once, or refused with the reason.
class HotkeyBinder : public QObject
{
    Q_OBJECT

public:
    HotkeyBinder(HotkeyListening listening, QObject *parent = nullptr);
    ~HotkeyBinder() override;

    const HotkeyBindings &bindings() const { return current; }
    // The hotkeys whose triggers the system would not give, with why.
    const std::vector<UnavailableHotkey> &unavailable() const { return refusals; }
    // Why the system would not give `key` its trigger; empty when it did.
    QString whyUnavailable(Hotkey key) const;

    // Binds `key` to `trigger` and keeps it in the settings; an empty text, or why not (another
    // hotkey has it, or the system's reason), and then `key` keeps its trigger.
    QString rebind(Hotkey key, const HotkeyTrigger &trigger);
    // Asks the system again for the triggers it would not give, which the program that held them
    // may have let go.
    void retakeUnavailable();

signals:
    void pressed(Hotkey key);
    void changed(); // the bindings or what is unavailable

private:
    // Listens for `bindings` in place of the bindings before.
    void listen(const HotkeyBindings &bindings);

    HotkeyListening listening;
    HotkeyBindings current;
    std::vector<UnavailableHotkey> refusals;
    std::unique_ptr<HotkeyListener> listener;
};
