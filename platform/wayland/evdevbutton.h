// SPDX-License-Identifier: MIT
#pragma once

#include "platform/mouse.h"

#include <cstdint>
#include <linux/input-event-codes.h>

// The kernel's code for a button, which Wayland's pointer requests and the RemoteDesktop portal
// both take.
constexpr std::uint32_t evdevButton(MouseButton button)
{
    switch (button) {
    case MouseButton::Right:
        return BTN_RIGHT;
    case MouseButton::Middle:
        return BTN_MIDDLE;
    case MouseButton::Left:
        break;
    }
    return BTN_LEFT;
}
