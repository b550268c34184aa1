// SPDX-License-Identifier: MIT
#include "playstopkey.h"

#include <cstdio>
#include <vector>

PlayStopKey::PlayStopKey(HotkeyTrigger trigger, std::function<void()> pressed)
    : trigger(std::move(trigger)), pressed(std::move(pressed))
{}

void PlayStopKey::take(bool sayWhyNot)
{
    if (listener || trigger.kind == HotkeyTrigger::Kind::None)
        return;
    std::vector<UnavailableHotkey> unavailable;
    listener = listenForHotkeys(
        {{Hotkey::StopRuns, trigger}}, [this](Hotkey) { pressed(); }, unavailable);
    if (listener)
        std::fprintf(stderr, "clicker: %s stops the play\n", trigger.name.c_str());
    else if (sayWhyNot && !unavailable.empty())
        std::fprintf(stderr, "Hotkey not available: %s\n", describe(unavailable.front()).c_str());
}

void PlayStopKey::giveToWindow()
{
    if (!listener)
        return;
    listener.reset();
    std::fprintf(stderr,
                 "clicker: %s goes to the clicker window, which stops the play with its own "
                 "runs\n",
                 trigger.name.c_str());
}
