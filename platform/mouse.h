#pragma once

#include <memory>
#include <string>

enum class MouseButton { Left, Right, Middle };

// The synthetic mouse input a click run needs. Positions are device pixels of the whole
// desktop, in the system's own input space: the root window on X11, the virtual screen on
// Windows.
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
};

// This system's mouse, or nothing with the reason in `error` when input cannot be sent.
std::unique_ptr<Mouse> createSystemMouse(std::string &error);
