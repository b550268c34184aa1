#include "platform/pointermotion.h"

#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <poll.h>
#include <thread>
#include <unistd.h>
#include <X11/extensions/XInput2.h>

namespace {

// Raw motion events of every pointer device, selected on the root window: they come whichever
// window the pointer is over, and only when it moves.
class X11PointerMotion final : public PointerMotionWatch
{
public:
    X11PointerMotion(Display *display, int inputOpcode, std::function<void()> moved)
        : display(display), inputOpcode(inputOpcode), moved(std::move(moved))
    {
        if (::pipe(wakePipe) == 0)
            watcher = std::thread([this] { watch(); });
    }

    ~X11PointerMotion() override
    {
        if (watcher.joinable()) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
            watcher.join();
            ::close(wakePipe[0]);
            ::close(wakePipe[1]);
        }
        XCloseDisplay(display);
    }

private:
    void watch()
    {
        pollfd watched[] = {{ConnectionNumber(display), POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        for (;;) {
            bool sawMotion = false;
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                sawMotion |= event.xcookie.type == GenericEvent &&
                             event.xcookie.extension == inputOpcode &&
                             event.xcookie.evtype == XI_RawMotion;
            }
            if (sawMotion)
                moved();
            if (::poll(watched, 2, -1) < 0 || watched[1].revents)
                return;
        }
    }

    Display *display;
    int inputOpcode;
    std::function<void()> moved;
    int wakePipe[2] = {-1, -1};
    std::thread watcher;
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
    XFlush(display);
    return std::make_unique<X11PointerMotion>(display, inputOpcode, std::move(moved));
}
