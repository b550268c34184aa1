// SPDX-License-Identifier: MIT
#include "platform/handmotion.h"

#include "connectionwatcher.h"
#include "platform/handmotionjudge.h"
#include "platform/waylandsession.h"

#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <X11/extensions/XInput2.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>

namespace {

struct Position
{
    int x;
    int y;
};

std::optional<Position> pointerPosition(Display *display)
{
    Window root, child;
    int x, y, windowX, windowY;
    unsigned buttons;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &x, &y, &windowX,
                       &windowY, &buttons))
        return std::nullopt; // on another screen of the server
    return Position{x, y};
}

// Raw events name the slave device each came from and reach the root window whoever grabs the
// pointer. XTest's devices carry the "XTEST Device" property: every program's synthetic input,
// ours and xdotool's alike, comes through them; anything else is a hand on a mouse.
//
// Raw events carry no position, so the watch asks the server where the pointer is once it has
// read every event queued; the server answers after sending any event that came before the
// question, so a position with no event queued behind it is the one after the last event read.
// Where synthetic moves came among the hand's (a run clicking without pause), the position tells
// nothing of the hand: its travel is then read from its device's own values.
class X11HandMotion final : public HandMotionWatch
{
public:
    X11HandMotion(Display *display, int inputOpcode, Position start, std::function<void()> moved)
        : display(display, XCloseDisplay), inputOpcode(inputOpcode),
          xtestDevice(XInternAtom(display, "XTEST Device", False)), judge(start.x, start.y),
          moved(std::move(moved)), watcher("The watch for a hand on the mouse",
                                           ConnectionNumber(display), [this] { return drain(); })
    {}

private:
    // What the events read since the pointer's position was last taken did.
    struct Seen
    {
        bool handMotion = false;
        bool syntheticMotion = false;
        bool syntheticPress = false;
        double handX = 0; // the hand's travel, in pixels
        double handY = 0;
        std::uint32_t handTime = 0; // of the latest of each, in the server's milliseconds
        std::uint32_t syntheticTime = 0;
        bool any() const { return handMotion || syntheticMotion || syntheticPress; }
        bool synthetic() const { return syntheticMotion || syntheticPress; }
    };

    // How a device's values for one axis become pixels.
    struct Axis
    {
        bool absolute = false;
        double min = 0;
        double max = 0;
        int pixels = 0;             // of the root window along it
        std::optional<double> last; // an absolute device's latest value
        // The pixels the pointer went by for `value`.
        double travel(double value)
        {
            if (!absolute)
                return value;
            const std::optional<double> before = std::exchange(last, value);
            if (!before || max <= min)
                return 0;
            return (value - *before) * pixels / (max - min);
        }
    };
    struct Device
    {
        bool synthetic = false;
        Axis x, y;
    };

    bool drain()
    {
        Seen seen;
        std::optional<Position> position;
        // A run moving the pointer without pause may never leave the queue empty.
        for (int look = 0; look < 8; ++look) {
            while (XPending(display.get()))
                read(seen);
            if (!seen.any())
                return true;
            position = pointerPosition(display.get());
            if (XEventsQueued(display.get(), QueuedAlready) == 0)
                break;
            position.reset();
        }
        if (!position)
            position = pointerPosition(display.get()); // somewhere among the queued events
        if (!position)
            return true;
        bool beyond = false;
        if (!seen.handMotion)
            judge.synthetic(position->x, position->y, seen.syntheticTime);
        else if (seen.synthetic() || XEventsQueued(display.get(), QueuedAlready) > 0)
            beyond = judge.handAmongSynthetic(seen.handX, seen.handY, position->x, position->y,
                                              seen.syntheticTime, seen.handTime);
        else
            beyond = judge.hand(position->x, position->y, seen.handTime);
        if (beyond)
            moved();
        return true;
    }

    void read(Seen &seen)
    {
        XEvent event;
        XNextEvent(display.get(), &event);
        XGenericEventCookie &cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != inputOpcode)
            return;
        if (cookie.evtype == XI_HierarchyChanged) {
            devices.clear(); // a number may now name another device
            return;
        }
        if ((cookie.evtype != XI_RawMotion && cookie.evtype != XI_RawButtonPress) ||
            !XGetEventData(display.get(), &cookie))
            return;
        const auto *raw = static_cast<const XIRawEvent *>(cookie.data);
        Device &device = deviceOf(raw->sourceid);
        const auto time = std::uint32_t(raw->time);
        if (cookie.evtype == XI_RawButtonPress) {
            if (device.synthetic) {
                seen.syntheticPress = true;
                seen.syntheticTime = time;
            }
        } else if (device.synthetic) {
            seen.syntheticMotion = true;
            seen.syntheticTime = time;
        } else {
            seen.handMotion = true;
            seen.handTime = time;
            // The values come in the order of the axes the mask names.
            const double *value = raw->valuators.values;
            for (int axis = 0; axis < raw->valuators.mask_len * 8 && axis < 2; ++axis) {
                if (!XIMaskIsSet(raw->valuators.mask, axis))
                    continue;
                (axis == 0 ? seen.handX : seen.handY) +=
                    (axis == 0 ? device.x : device.y).travel(*value++);
            }
        }
        XFreeEventData(display.get(), &cookie);
    }

    Device &deviceOf(int id)
    {
        const auto known = devices.find(id);
        if (known != devices.end())
            return known->second;
        Device device;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char *data = nullptr;
        device.synthetic =
            XIGetProperty(display.get(), id, xtestDevice, 0, 1, False, AnyPropertyType, &type,
                          &format, &items, &after, &data) == Success &&
            type != None;
        if (data)
            XFree(data);
        Display *connection = display.get();
        const int screen = DefaultScreen(connection);
        int count = 0;
        if (XIDeviceInfo *info = XIQueryDevice(connection, id, &count)) {
            for (int i = 0; i < info->num_classes; ++i) {
                const auto *valuator =
                    reinterpret_cast<const XIValuatorClassInfo *>(info->classes[i]);
                if (valuator->type != XIValuatorClass || valuator->number > 1)
                    continue;
                Axis &axis = valuator->number == 0 ? device.x : device.y;
                axis.absolute = valuator->mode == XIModeAbsolute;
                axis.min = valuator->min;
                axis.max = valuator->max;
                axis.pixels = valuator->number == 0 ? DisplayWidth(connection, screen)
                                                    : DisplayHeight(connection, screen);
            }
            XIFreeDeviceInfo(info);
        }
        return devices.emplace(id, device).first->second;
    }

    std::unique_ptr<Display, int (*)(Display *)> display;
    int inputOpcode;
    Atom xtestDevice;
    std::map<int, Device> devices; // each device seen
    HandMotionJudge judge;
    std::function<void()> moved;
    ConnectionWatcher watcher; // last: it stops before the rest goes
};

// The X server's XInput opcode, where it has version 2.2 (whose raw events come during grabs).
std::optional<int> inputExtension(Display *display)
{
    int opcode, firstEvent, firstError;
    int major = 2, minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
        XIQueryVersion(display, &major, &minor) != Success || major < 2 ||
        (major == 2 && minor < 2))
        return std::nullopt;
    return opcode;
}

} // namespace

HandMotionSupport handMotionSupport()
{
    if (isWaylandSession())
        return HandMotionSupport::HiddenByWayland;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return HandMotionSupport::NoInputExtension;
    const bool extension = inputExtension(display).has_value();
    XCloseDisplay(display);
    return extension ? HandMotionSupport::Watched : HandMotionSupport::NoInputExtension;
}

std::unique_ptr<HandMotionWatch> watchHandMotion(std::function<void()> moved, std::string &why)
{
    if (isWaylandSession()) {
        why = "on Wayland the compositor shows no program the pointer outside its own windows";
        return nullptr;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        why = "cannot open the X display";
        return nullptr;
    }
    const std::optional<int> opcode = inputExtension(display);
    const std::optional<Position> start = pointerPosition(display);
    if (!opcode || !start) {
        why = !opcode ? "the X server has no XInput 2.2, which names the device of each move"
                      : "the pointer is on another screen of the X server";
        XCloseDisplay(display);
        return nullptr;
    }
    unsigned char rawBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(rawBits, XI_RawMotion);
    XISetMask(rawBits, XI_RawButtonPress);
    unsigned char hierarchyBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(hierarchyBits, XI_HierarchyChanged);
    XIEventMask masks[] = {{XIAllMasterDevices, sizeof rawBits, rawBits},
                           {XIAllDevices, sizeof hierarchyBits, hierarchyBits}};
    XISelectEvents(display, DefaultRootWindow(display), masks, 2);
    XSync(display, False); // in effect for any motion after this returns
    return std::make_unique<X11HandMotion>(display, *opcode, *start, std::move(moved));
}
