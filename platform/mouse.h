// SPDX-License-Identifier: MIT
#pragma once

#include "points/mousebutton.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class DesktopLayout; // points/desktoplayout.h: the platform layer itself stays free of Qt

// The synthetic mouse input a click run needs. Positions are device pixels of the whole
// desktop, in the system's own input space: the root window on X11, the virtual screen on
// Windows. A mouse that knows the monitors better than the toolkit does (a Wayland compositor's
// outputs) names its own space through desktopLayout().
class Mouse
{
public:
    Mouse() = default;
    Mouse(const Mouse &) = delete;
    Mouse &operator=(const Mouse &) = delete;
    virtual ~Mouse() = default;

    // Moves the pointer to (x, y); it is there when this returns.
    virtual void moveTo(int x, int y) = 0;
    // Presses `button` where the pointer is.
    virtual void press(MouseButton button) = 0;
    // Releases `button`.
    virtual void release(MouseButton button) = 0;
    // Moves to (x, y), presses and releases the left button: the three in order, which a
    // backend may send in one go. Most clicks are these.
    virtual void clickAt(int x, int y)
    {
        moveTo(x, y);
        press(MouseButton::Left);
        release(MouseButton::Left);
    }

    // Where the pointer is now, in the device pixels the moves take; nothing where this mouse
    // cannot tell (a Wayland client sees the pointer only over its own windows). Called between
    // operations, under the same serialisation.
    struct Position
    {
        int x;
        int y;
    };
    virtual std::optional<Position> pointerPosition() { return std::nullopt; }

    // The monitors as this mouse addresses them, read now; nothing when the toolkit's screens
    // describe its space. Callable from any thread.
    virtual std::shared_ptr<const DesktopLayout> desktopLayout() { return nullptr; }

    // Gets what clicks need before the first one, without blocking: most mice have it at once,
    // a desktop portal asks the user. `done` is called once, on the calling thread (later, from
    // its event loop, when the answer takes time), with why clicks cannot go out when refused.
    using PrepareDone = std::function<void(bool granted, const std::string &why)>;
    virtual void prepare(const PrepareDone &done) { done(true, {}); }
    // Whether prepare() would have its answer at once.
    virtual bool prepared() const { return true; }

    // Something the user should know once about what this mouse can reach (UTF-8, in the
    // window's language); empty when there is nothing to say.
    virtual std::string notice() const { return {}; }
};

// This system's mouse, or nothing with the reason in `error` when input cannot be sent.
std::unique_ptr<Mouse> createSystemMouse(std::string &error);
