// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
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
// every press. The keys that could not be taken are left out, each with a line in `unavailable`
// that says why; the listener is null when none could be taken.
std::unique_ptr<HotkeyListener> listenForHotkeys(std::function<void(Hotkey)> pressed,
                                                 std::vector<std::string> &unavailable);
