// SPDX-License-Identifier: MIT
#include "platform/pointermotion.h"

#include "connectionwatcher.h"

#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <X11/extensions/XInput2.h>

namespace {

// Raw motion events of every pointer device, selected on the root window: they come whichever
// window the pointer is over, and only when it moves.
class X11PointerMotion final : public PointerMotionWatch
{
public:
    X11PointerMotion(Display *display, int inputOpcode, std::function<void()> moved)
        : display(display, XCloseDisplay), inputOpcode(inputOpcode), moved(std::move(moved)),
          watcher("The pointer motion watch of the position read-out", ConnectionNumber(display),
                  [this] { return drain(); })
    {}

private:
    bool drain()
    {
        bool sawMotion = false;
        while (XPending(display.get())) {
            XEvent event;
            XNextEvent(display.get(), &event);
            sawMotion |= event.xcookie.type == GenericEvent &&
                         event.xcookie.extension == inputOpcode &&
                         event.xcookie.evtype == XI_RawMotion;
        }
        if (sawMotion)
            moved();
        return true;
    }

    std::unique_ptr<Display, int (*)(Display *)> display;
    int inputOpcode;
    std::function<void()> moved;
    ConnectionWatcher watcher; // last: it stops before the rest goes
};

} // namespace

std::unique_ptr<PointerMotionWatch> watchPointerMotion(std::function<void()> moved)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return nullptr;
    int inputOpcode, firstEvent, firstError;
    int major = 2, minor = 0;
    if (!XQueryExtension(display, "XInputExtension", &inputOpcode, &firstEvent, &firstError) ||
        XIQueryVersion(display, &major, &minor) != Success) {
        XCloseDisplay(display);
        return nullptr;
    }
    unsigned char maskBits[XIMaskLen(XI_RawMotion)] = {};
    XISetMask(maskBits, XI_RawMotion);
    XIEventMask mask = {XIAllMasterDevices, sizeof maskBits, maskBits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    XSync(display, False); // in effect for any motion after this returns
    return std::make_unique<X11PointerMotion>(display, inputOpcode, std::move(moved));
}
