// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

// A watch on the process's one low-level mouse hook, which serves every watch at once (the
// hotkeys' side buttons, the hand on the mouse): the system waits on such a hook for every
// mouse event, so there is one, on a thread of its own, while anyone watches.
class MouseHookWatch
{
public:
    MouseHookWatch() = default;
    MouseHookWatch(const MouseHookWatch &) = delete;
    MouseHookWatch &operator=(const MouseHookWatch &) = delete;
    // Once this returns, the watch's callback is not called again.
    virtual ~MouseHookWatch() = default;
};

// Called on the hook's thread for every mouse event; true keeps the event from going further.
// It must return quickly: the whole desktop's mouse waits for it.
using MouseEventSeen = std::function<bool(WPARAM message, const MSLLHOOKSTRUCT &event)>;

// Watches from now on; null with the system's reason in `why` when no hook can be set.
std::unique_ptr<MouseHookWatch> watchMouseHook(MouseEventSeen seen, std::string &why);
