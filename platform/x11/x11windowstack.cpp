// SPDX-License-Identifier: MIT
#include "platform/windowstack.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <mutex>

namespace {

// On a connection of its own, as the runs ask from their threads.
class X11WindowStack final : public WindowStack
{
public:
    explicit X11WindowStack(Display *display) : display(display) {}
    ~X11WindowStack() override { XCloseDisplay(display); }

    bool showsAt(const std::vector<std::uint64_t> &windows, int x, int y) override
    {
        std::lock_guard lock(mutex);
        const Window root = DefaultRootWindow(display);
        // The root's child there is the topmost mapped window at the pixel: a window manager's
        // frame, or an override-redirect window such as a menu.
        int atX, atY;
        Window top = None;
        if (!XTranslateCoordinates(display, root, root, x, y, &atX, &atY, &top) || top == None)
            return false;
        return std::any_of(windows.cbegin(), windows.cend(), [&](std::uint64_t window) {
            return rootChildOf(Window(window)) == top;
        });
    }

private:
    Window rootChildOf(Window window)
    {
        for (;;) {
            Window root, parent, *children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, window, &root, &parent, &children, &count))
                return None;
            if (children)
                XFree(children);
            if (parent == root || parent == None)
                return window;
            window = parent;
        }
    }

    std::mutex mutex;
    Display *display;
};

} // namespace

std::unique_ptr<WindowStack> openWindowStack()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    return std::make_unique<X11WindowStack>(display);
}
