// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Keys that reach the program whichever window has the focus.
enum class Hotkey {
    CapturePointer, // F7: add a point where the pointer is
    StopRuns,       // F8: stop every run
    Record,         // F6: start or end recording the user's clicks
};

const char *hotkeyName(Hotkey key);

// A hotkey that does not work, and why.
struct UnavailableHotkey
{
    Hotkey key;
    std::string why;
};
bool operator==(const UnavailableHotkey &a, const UnavailableHotkey &b);
// "F8: taken by another program", as a line on stderr says it.
std::string describe(const UnavailableHotkey &unavailable);

// Holds the hotkeys for as long as it lives.
class HotkeyListener
{
public:
    HotkeyListener() = default;
    HotkeyListener(const HotkeyListener &) = delete;
    HotkeyListener &operator=(const HotkeyListener &) = delete;
    virtual ~HotkeyListener() = default;
};

// Takes the hotkeys of this system. `pressed` is called on a thread of the listener's own for
// every press. The keys that could not be taken are left out, each in `unavailable` with why;
// the listener is null when none could be taken.
std::unique_ptr<HotkeyListener> listenForHotkeys(std::function<void(Hotkey)> pressed,
                                                 std::vector<UnavailableHotkey> &unavailable);

// What the desktop has said about the keys it binds for the program: the keys that do not work,
// each with why, and the keys that do as the desktop names them (the user may have set others
// than F7 and F8 in its settings).
struct DesktopShortcuts
{
    std::vector<UnavailableHotkey> unavailable;
    std::map<Hotkey, std::string> triggers; // where the desktop names them
    bool answered = false; // false: nothing works yet, the desktop has still to answer
};

// Asks the desktop to bind Stop and Capture, on a Wayland session, where the only keys that work
// whichever window has the focus are those the desktop binds. The answers come later, on this
// thread: `told` gets what is known, at once and every time it changes, and `pressed` every
// press. Null where the system has no such way (Windows).
std::unique_ptr<HotkeyListener>
listenForDesktopShortcuts(std::function<void(Hotkey)> pressed,
                          std::function<void(const DesktopShortcuts &)> told);
