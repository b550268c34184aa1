// SPDX-License-Identifier: MIT
// Sees a top-level window with a given title mapped, for the start-up benchmark: one X client
// that sleeps until the server tells it of a map, where polling with a tool started every few
// milliseconds would take the processor from the very start-up it times.
//
//   windowshown TITLE
//
// Prints "ready" once it listens, then the wall-clock time in nanoseconds (as `date +%s%N`) at
// which it saw the window mapped, and ends.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

std::string windowTitle(Display *display, Window window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long length = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format,
                           &length, &after, &data) != Success ||
        !data)
        return {};
    const std::string title(reinterpret_cast<const char *>(data), length);
    XFree(data);
    return title;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: windowshown TITLE\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "windowshown: cannot open the display\n");
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || windowTitle(display, event.xmap.window) != argv[1])
            continue;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::printf("%lld\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        XCloseDisplay(display);
        return 0;
    }
}
