// SPDX-License-Identifier: MIT
#include "platform/pointermotion.h"

#include "connectionwatcher.h"

#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <X11/extensions/record.h>
#include <X11/extensions/XInput2.h>
#include <X11/Xproto.h>

#include <optional>

namespace {

using Connection = std::unique_ptr<Display, int (*)(Display *)>;

// Raw motion events of every pointer device, selected on the root window, come whichever window
// the pointer is over, and only when it moves; but a warp (XWarpPointer, which xdotool's
// mousemove uses) moves no device and makes none. The RECORD extension sees every motion the
// server delivers, a warp's too. The server sends recorded data when it flushes its output to
// some client: the raw events, output to this watch at every device motion, make it flush.
// Where the server has no RECORD, raw motion alone wakes the read-out.
class X11PointerMotion final : public PointerMotionWatch
{
public:
    X11PointerMotion(Connection control, Connection data, int inputOpcode,
                     std::function<void()> moved)
        : control(std::move(control)), data(std::move(data)), inputOpcode(inputOpcode),
          moved(std::move(moved))
    {}

    ~X11PointerMotion() override
    {
        watcher.reset();
        if (context) {
            XRecordDisableContext(control.get(), context);
            XRecordFreeContext(control.get(), context);
            XSync(control.get(), False);
        }
        // The data connection is free again once recording ends: close it before the control.
        data.reset();
    }

    // Records the motion, if the server can; then watches.
    void start()
    {
        std::vector<int> connections{ConnectionNumber(control.get())};
        if (data && recordMotion())
            connections.push_back(ConnectionNumber(data.get()));
        else
            data.reset();
        watcher.emplace("The pointer motion watch of the position read-out", connections,
                        [this] { return drain(); });
    }

private:
    bool recordMotion()
    {
        XRecordRange *range = XRecordAllocRange();
        if (!range)
            return false;
        range->device_events.first = MotionNotify;
        range->device_events.last = MotionNotify;
        XRecordClientSpec clients = XRecordAllClients;
        context = XRecordCreateContext(control.get(), 0, &clients, 1, &range, 1);
        XFree(range);
        XSync(control.get(), False); // the context exists before the data connection names it
        return context &&
               XRecordEnableContextAsync(data.get(), context, &X11PointerMotion::recorded,
                                         reinterpret_cast<XPointer>(this));
    }

    static void recorded(XPointer self, XRecordInterceptData *intercepted)
    {
        if (intercepted->category == XRecordFromServer)
            reinterpret_cast<X11PointerMotion *>(self)->sawMotion = true;
        XRecordFreeData(intercepted);
    }

    bool drain()
    {
        if (data)
            XRecordProcessReplies(data.get());
        while (XPending(control.get())) {
            XEvent event;
            XNextEvent(control.get(), &event);
            sawMotion |= event.xcookie.type == GenericEvent &&
                         event.xcookie.extension == inputOpcode &&
                         event.xcookie.evtype == XI_RawMotion;
        }
        if (sawMotion)
            moved();
        sawMotion = false;
        return true;
    }

    Connection control;
    Connection data; // the recorded motion, where the server records
    int inputOpcode;
    std::function<void()> moved;
    XRecordContext context = 0;
    bool sawMotion = false;
    std::optional<ConnectionWatcher> watcher; // last: it stops before the rest goes
};

} // namespace

std::unique_ptr<PointerMotionWatch> watchPointerMotion(std::function<void()> moved)
{
    Connection control(XOpenDisplay(nullptr), XCloseDisplay);
    if (!control)
        return nullptr;
    int inputOpcode, firstEvent, firstError;
    int major = 2, minor = 0;
    if (!XQueryExtension(control.get(), "XInputExtension", &inputOpcode, &firstEvent,
                         &firstError) ||
        XIQueryVersion(control.get(), &major, &minor) != Success)
        return nullptr;
    unsigned char maskBits[XIMaskLen(XI_RawMotion)] = {};
    XISetMask(maskBits, XI_RawMotion);
    XIEventMask mask = {XIAllMasterDevices, sizeof maskBits, maskBits};
    XISelectEvents(control.get(), DefaultRootWindow(control.get()), &mask, 1);
    XSync(control.get(), False); // in effect for any motion after this returns

    int recordMajor = 0, recordMinor = 0;
    Connection data(XRecordQueryVersion(control.get(), &recordMajor, &recordMinor)
                        ? XOpenDisplay(nullptr)
                        : nullptr,
                    XCloseDisplay);
    auto watch = std::make_unique<X11PointerMotion>(std::move(control), std::move(data),
                                                    inputOpcode, std::move(moved));
    watch->start();
    return watch;
}
