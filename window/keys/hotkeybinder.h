// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The system's way of taking hotkeys: listenForHotkeys, or a stand-in in tests.
using HotkeyListening = std::function<std::unique_ptr<HotkeyListener>(
    const HotkeyBindings &, std::function<void(Hotkey)>, std::vector<UnavailableHotkey> &)>;

// The desktop's way, where it binds the keys: listenForDesktopShortcuts, or a stand-in in tests.
using DesktopShortcutListening = std::function<std::unique_ptr<HotkeyListener>(
    const HotkeyBindings &, std::function<void(Hotkey)>,
    std::function<void(const DesktopShortcuts &)>)>;

// Keeps the hotkeys bound as the user has chosen, from the settings, and listens for them; a new
// choice is taken at once, or refused with the reason. Where the desktop binds them, it keeps
// what the desktop says instead.
class HotkeyBinder : public QObject
{
    Q_OBJECT

public:
    // `anotherWindowRuns` tells whether another window of this program runs, which then holds
    // the keys taken by "another program".
    HotkeyBinder(HotkeyListening listening, std::function<bool()> anotherWindowRuns = {},
                 QObject *parent = nullptr);
    // Has the desktop bind the keys, which binds Stop and Capture only, preferring those the user
    // has bound.
    HotkeyBinder(DesktopShortcutListening listening, QObject *parent = nullptr);
    ~HotkeyBinder() override;

    // Whether the desktop binds the keys, so that the user binds them in its settings.
    bool desktopBinds() const { return desktopAnswered.has_value(); }
    const HotkeyBindings &bindings() const { return current; }
    // Each hotkey's key as the user sees it, where it has one: as bound, or as the desktop names
    // it.
    std::map<Hotkey, std::string> keyNames() const;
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

    // Lets go of every hotkey, so that a key pressed reaches the window with the focus (the keys
    // dialog's field that waits for one), until takeAgain() or a rebind.
    void letGo();
    void takeAgain();

signals:
    void pressed(Hotkey key);
    void changed();            // the bindings or what is unavailable
    void desktopHasAnswered(); // each time the desktop says what it binds

private:
    // Listens for `bindings` in place of the bindings before.
    void listen(const HotkeyBindings &bindings);
    void desktopTold(const DesktopShortcuts &shortcuts);
    // Hands a press from the listener's thread to this one's.
    std::function<void(Hotkey)> pressHandler();

    HotkeyListening listening;
    std::function<bool()> anotherWindowRuns;
    HotkeyBindings current;
    std::vector<UnavailableHotkey> refusals;
    std::unique_ptr<HotkeyListener> listener;
    bool lettingGo = false;
    std::optional<bool> desktopAnswered; // where the desktop binds: whether it has answered
    std::map<Hotkey, std::string> desktopNames;
};
