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
    // `anotherWindowRuns` tells whether another window of this program runs, which then holds
    // the keys taken by "another program".
    HotkeyBinder(HotkeyListening listening, std::function<bool()> anotherWindowRuns = {},
                 QObject *parent = nullptr);
    ~HotkeyBinder() override;

    const HotkeyBindings &bindings() const { return current; }
    // The hotkeys whose triggers the system would not give, with why.
    const std::vector<UnavailableHotkey> &unavailable() const { return refusals; }
    // Why the system would not give `key` its trigger; empty when it did.
    QString whyUnavailable(Hotkey key) const;

    // Binds `key` to `trigger` and keeps it in the settings; an empty text, or why not (another
    // hotkey has it, or the system's reason), and then `key` keeps its trigger.
    QString rebind(Hotkey key, const HotkeyTrigger &trigger);

    // Lets go of every hotkey, so that a key pressed reaches the window with the focus (the keys
    // dialog's field that waits for one), until takeAgain() or a rebind.
    void letGo();
    void takeAgain();

signals:
    void pressed(Hotkey key);
    void changed(); // the bindings or what is unavailable

private:
    // Listens for `bindings` in place of the bindings before.
    void listen(const HotkeyBindings &bindings);

    HotkeyListening listening;
    std::function<bool()> anotherWindowRuns;
    HotkeyBindings current;
    std::vector<UnavailableHotkey> refusals;
    std::unique_ptr<HotkeyListener> listener;
    bool lettingGo = false;
};
