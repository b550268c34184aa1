#pragma once

#include <memory>
#include <string>

// The synthetic mouse input a click run needs. Positions are absolute: 0..65535 on each axis
// spans the primary screen, 0 its left (top) edge and 65535 its right (bottom) edge.
class Mouse
{
public:
    Mouse() = default;
    Mouse(const Mouse &) = delete;
    Mouse &operator=(const Mouse &) = delete;
    virtual ~Mouse() = default;

    // Moves the pointer to (absX, absY); values outside 0..65535 stop at the screen's edge.
    virtual void moveAbsolute(int absX, int absY) = 0;
    // Presses the left button where the pointer is.
    virtual void leftDown() = 0;
    // Releases the left button.
    virtual void leftUp() = 0;
};

// The primary screen in desktop pixels, as the windowing toolkit reports it.
struct ScreenArea
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// This system's mouse, or nothing with the reason in `error` when input cannot be sent.
std::unique_ptr<Mouse> createSystemMouse(const ScreenArea &primary, std::string &error);
