// SPDX-License-Identifier: MIT
#include "platform/clickrecorder.h"
#include "platform/waylandsession.h"

#include "connectionwatcher.h"

#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <X11/extensions/record.h>
#include <X11/extensions/XInput2.h>
#include <X11/Xproto.h>

#include <optional>
#include <poll.h>

namespace {

// A press goes to the deepest window that selects presses, so selecting them on the root
// window sees only clicks on the bare desktop, and raw events, which do reach the root window,
// carry no position. The RECORD extension sees every press as the server delivers it, with the
// root coordinates and the time the event itself carries.
//
// The server sends recorded data only when it flushes its output to some client, which may be
// long after the press. Raw button presses selected on the second connection are output to us
// at every press and make the server flush the recorded press along with them.
class X11ClickRecorder final : public ClickRecorder
{
public:
    X11ClickRecorder(Display *control, Display *data, PressCallback pressed)
        : control(control, XCloseDisplay), data(data, XCloseDisplay), pressed(std::move(pressed))
    {}

    ~X11ClickRecorder() override
    {
        watcher.reset();
        delivering = false; // what Xlib still reads while closing goes nowhere
        if (context) {
            XRecordDisableContext(control.get(), context);
            XRecordFreeContext(control.get(), context);
            XSync(control.get(), False);
        }
        // The data connection is free again once recording ends: close it before the control.
        data.reset();
    }

    // Starts recording and waits until the server has begun; false with the reason otherwise.
    bool start(std::string &error)
    {
        XRecordRange *range = XRecordAllocRange();
        if (!range) {
            error = "out of memory";
            return false;
        }
        range->device_events.first = ButtonPress;
        range->device_events.last = ButtonPress;
        XRecordClientSpec clients = XRecordAllClients;
        context = XRecordCreateContext(control.get(), 0, &clients, 1, &range, 1);
        XFree(range);
        if (!context) {
            error = "the X server cannot record input";
            return false;
        }

        unsigned char maskBits[XIMaskLen(XI_RawButtonPress)] = {};
        XISetMask(maskBits, XI_RawButtonPress);
        XIEventMask mask = {XIAllMasterDevices, sizeof maskBits, maskBits};
        XISelectEvents(control.get(), DefaultRootWindow(control.get()), &mask, 1);
        XSync(control.get(), False);

        if (!XRecordEnableContextAsync(data.get(), context, &X11ClickRecorder::recorded,
                                       reinterpret_cast<XPointer>(this))) {
            error = "the X server does not start recording";
            return false;
        }
        XFlush(data.get());
        pollfd connection = {ConnectionNumber(data.get()), POLLIN, 0};
        while (!started) {
            if (::poll(&connection, 1, 5000) <= 0) {
                error = "the X server does not start recording";
                return false;
            }
            XRecordProcessReplies(data.get());
        }
        watcher.emplace(
            "recording",
            std::vector<int>{ConnectionNumber(data.get()), ConnectionNumber(control.get())},
            [this] { return drain(); });
        return true;
    }

private:
    static void recorded(XPointer self, XRecordInterceptData *intercepted)
    {
        reinterpret_cast<X11ClickRecorder *>(self)->take(*intercepted);
        XRecordFreeData(intercepted);
    }

    void take(const XRecordInterceptData &intercepted)
    {
        if (intercepted.category == XRecordStartOfData)
            started = true;
        if (intercepted.category != XRecordFromServer || !delivering)
            return;
        const auto *event = reinterpret_cast<const xEvent *>(intercepted.data);
        if ((event->u.u.type & 0x7f) == ButtonPress && event->u.u.detail == Button1)
            pressed({event->u.keyButtonPointer.rootX, event->u.keyButtonPointer.rootY,
                     static_cast<std::uint32_t>(event->u.keyButtonPointer.time)});
    }

    bool drain()
    {
        XRecordProcessReplies(data.get());
        while (XPending(control.get())) {
            XEvent event;
            XNextEvent(control.get(), &event); // only the wake-ups: the recorded press says all
        }
        return true;
    }

    std::unique_ptr<Display, int (*)(Display *)> control;
    std::unique_ptr<Display, int (*)(Display *)> data;
    PressCallback pressed;
    XRecordContext context = 0;
    bool started = false;
    bool delivering = true;
    std::optional<ConnectionWatcher> watcher;
};

} // namespace

std::unique_ptr<ClickRecorder> recordClicks(PressCallback pressed, std::string &error)
{
    // Through Xwayland the X server sees only the clicks on X programs' windows, and Wayland
    // itself lets no program see the clicks meant for another.
    if (isWaylandSession()) {
        error = "a Wayland session lets no program see the clicks made in other programs";
        return nullptr;
    }
    Display *control = XOpenDisplay(nullptr);
    Display *data = control ? XOpenDisplay(nullptr) : nullptr;
    if (!data) {
        if (control)
            XCloseDisplay(control);
        error = "no X11 display";
        return nullptr;
    }
    int major = 0, minor = 0;
    int inputOpcode, firstEvent, firstError;
    int inputMajor = 2, inputMinor = 2; // raw events also while another client grabs the pointer
    if (!XRecordQueryVersion(control, &major, &minor)) {
        error = "the X server has no RECORD extension";
    } else if (!XQueryExtension(control, "XInputExtension", &inputOpcode, &firstEvent,
                                &firstError) ||
               XIQueryVersion(control, &inputMajor, &inputMinor) != Success) {
        error = "the X server has no XInput 2 extension";
    } else {
        auto recorder = std::make_unique<X11ClickRecorder>(control, data, std::move(pressed));
        if (recorder->start(error))
            return recorder;
        return nullptr;
    }
    XCloseDisplay(data);
    XCloseDisplay(control);
    return nullptr;
}
