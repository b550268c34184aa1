// SPDX-License-Identifier: MIT
#include "platform/desktop.h"

#include <X11/Xlib.h>

#include <cstdlib>

// Takes a non-empty WAYLAND_DISPLAY as enough, without trying a connection; otherwise an X display
// must open, and `why` is filled only when that fails.
bool desktopAvailable(std::string &why)
{
    // The window can show natively, and clicks go through the compositor.
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        return true;
    if (Display *display = XOpenDisplay(nullptr)) {
        XCloseDisplay(display);
        return true;
    }
    const char *name = std::getenv("DISPLAY");
    // An empty DISPLAY reads as "not set"; ":5" is shown in quotes.
    why = std::string("No X display to show the window on (DISPLAY is ") +
          (name && *name ? std::string("\"") + name + "\"" : std::string("not set")) +
          "). Start it from a desktop session, or on a virtual display: xvfb-run -a clicker";
    return false;
}
