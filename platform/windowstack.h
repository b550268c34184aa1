// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Which top-level window shows at a pixel of the desktop, so that a run keeps its clicks off the
// program's own windows where they show, but not where another program's window covers them.
class WindowStack
{
public:
    WindowStack() = default;
    WindowStack(const WindowStack &) = delete;
    WindowStack &operator=(const WindowStack &) = delete;
    virtual ~WindowStack() = default;

    // Whether one of `windows` (top-level windows, by the system's own handles) is the one that
    // shows at (x, y), in the device pixels the mouse moves in. Callable from any thread.
    virtual bool showsAt(const std::vector<std::uint64_t> &windows, int x, int y) = 0;
};

// This system's window stack; null where a program cannot see it (native Wayland).
std::unique_ptr<WindowStack> openWindowStack();
