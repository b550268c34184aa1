// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"

#include <functional>
#include <memory>

// The Stop key of a play with no window of the program beside it: the play holds it itself, and
// lets it go to a window that comes. Says on stderr when it takes the key and when it lets it go.
class PlayStopKey
{
public:
    // `pressed` is called on a thread of the listener's own; with a trigger of nothing, the play
    // takes no key.
    PlayStopKey(HotkeyTrigger trigger, std::function<void()> pressed);

    // Takes the key where it is free; says why not when `sayWhyNot`.
    void take(bool sayWhyNot);
    // Lets the key go, for a window of the program to take.
    void giveToWindow();
    // Lets the key go as the play ends.
    void release() { listener.reset(); }

private:
    HotkeyTrigger trigger;
    std::function<void()> pressed;
    std::unique_ptr<HotkeyListener> listener;
};
