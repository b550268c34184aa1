// SPDX-License-Identifier: MIT
#include "evdevbutton.h"
#include "platform/mouse.h"
#include "points/desktoplayout.h"
#include "virtualpointermapping.h"
#include "waylandconnection.h"
#include "waylandmice.h"

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <chrono>
#include <list>
#include <mutex>

namespace {

// How long one operation waits for a compositor that stopped reading: Stop waits for a click
// under way, so a hung compositor must not hold it for longer.
constexpr int timeoutMs = 500;

std::uint32_t milliseconds()
{
    using namespace std::chrono;
    return std::uint32_t(
        duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// One output as the compositor describes it; xdg-output gives its place in layout coordinates.
struct Output
{
    std::uint32_t name = 0;
    wl_output *output = nullptr;
    zxdg_output_v1 *xdgOutput = nullptr;
    QPoint position;       // wl_output's own, for compositors without xdg-output
    QSize mode;            // device pixels, before the transform
    bool sideways = false; // turned by 90 or 270 degrees
    int scale = 1;
    QPoint logicalPosition;
    QSize logicalSize; // empty until xdg-output tells

    DesktopLayout::Monitor monitor() const
    {
        const QSize pixels = sideways ? mode.transposed() : mode;
        if (!logicalSize.isEmpty())
            return {QRect(logicalPosition, logicalSize),
                    double(pixels.width()) / logicalSize.width()};
        return {QRect(position, pixels / scale), double(scale)};
    }
};

// Clicks through a virtual pointer of the compositor's own (zwlr_virtual_pointer_manager_v1).
// Its device pixels are those of the outputs, each output's from its top-left corner in layout
// coordinates, as desktopLayout() tells.
class VirtualPointerMouse final : public Mouse
{
public:
    explicit VirtualPointerMouse(std::unique_ptr<WaylandConnection> connection)
        : connection(std::move(connection))
    {
        this->connection->listen(this, &VirtualPointerMouse::globalAdded,
                                 &VirtualPointerMouse::globalRemoved);
        // The outputs' and the seat's descriptions.
        readEvents();
        if (manager)
            pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
        readEvents();
    }

    ~VirtualPointerMouse() override
    {
        for (Output &output : outputs)
            forget(output);
        if (pointer)
            zwlr_virtual_pointer_v1_destroy(pointer);
        if (manager)
            zwlr_virtual_pointer_manager_v1_destroy(manager);
        if (xdgOutputManager)
            zxdg_output_manager_v1_destroy(xdgOutputManager);
        if (seat)
            wl_seat_destroy(seat);
        connection->flush(timeoutMs);
    }

    std::string error() const
    {
        if (!manager)
            return "the compositor offers no virtual pointer";
        return connection->error();
    }

    // The pointer is there once the compositor has handled the motion.
    void moveTo(int x, int y) override
    {
        std::lock_guard lock(mutex);
        move(x, y);
        readEvents();
    }
    void press(MouseButton button) override { sendButton(button, WL_POINTER_BUTTON_STATE_PRESSED); }
    void release(MouseButton button) override
    {
        sendButton(button, WL_POINTER_BUTTON_STATE_RELEASED);
    }
    // The compositor handles a client's requests in order: one flush sends the whole click.
    void clickAt(int x, int y) override
    {
        std::lock_guard lock(mutex);
        move(x, y);
        const std::uint32_t time = milliseconds();
        zwlr_virtual_pointer_v1_button(pointer, time, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, time, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        send();
    }

    std::shared_ptr<const DesktopLayout> desktopLayout() override
    {
        std::lock_guard lock(mutex);
        // Takes in whatever the compositor has said about its outputs meanwhile.
        if (!broken)
            readEvents();
        return std::make_shared<const DesktopLayout>(outputLayout);
    }

private:
    // Waits until the compositor has handled everything sent, and takes in what it said meanwhile.
    void readEvents()
    {
        connection->roundtrip(timeoutMs);
        outputLayout = layout();
    }

    DesktopLayout layout() const
    {
        QVector<DesktopLayout::Monitor> monitors;
        for (const Output &output : outputs)
            if (!output.mode.isEmpty())
                monitors.append(output.monitor());
        return separateDevicePixels(monitors);
    }

    void move(int x, int y)
    {
        const AbsoluteMotion motion = absoluteMotion(outputLayout, {x, y});
        zwlr_virtual_pointer_v1_motion_absolute(pointer, milliseconds(), motion.x, motion.y,
                                                motion.xExtent, motion.yExtent);
        zwlr_virtual_pointer_v1_frame(pointer);
    }

    void sendButton(MouseButton button, std::uint32_t state)
    {
        std::lock_guard lock(mutex);
        zwlr_virtual_pointer_v1_button(pointer, milliseconds(), evdevButton(button), state);
        zwlr_virtual_pointer_v1_frame(pointer);
        send();
    }

    // A compositor that took nothing for a while gets nothing more: what is still buffered
    // would otherwise go out late, after a Stop that waited for it.
    void send()
    {
        if (!broken && !connection->flush(timeoutMs))
            broken = true;
    }

    static void globalAdded(void *data, const WaylandConnection::Global &global);
    static void globalRemoved(void *data, std::uint32_t name);
    void addOutput(const WaylandConnection::Global &global);
    void describeLogically(Output &output);
    void forget(Output &output)
    {
        if (output.xdgOutput)
            zxdg_output_v1_destroy(output.xdgOutput);
        if (wl_output_get_version(output.output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
            wl_output_release(output.output);
        else
            wl_output_destroy(output.output);
    }

    std::mutex mutex; // runs click from their threads; the window asks for the layout
    std::unique_ptr<WaylandConnection> connection;
    zwlr_virtual_pointer_manager_v1 *manager = nullptr;
    zwlr_virtual_pointer_v1 *pointer = nullptr;
    zxdg_output_manager_v1 *xdgOutputManager = nullptr;
    wl_seat *seat = nullptr;
    std::list<Output> outputs; // stable addresses: the listeners keep pointers to them
    // The outputs' layout, made anew only where their events are read: not once per click.
    DesktopLayout outputLayout;
    bool broken = false;
};

const wl_output_listener outputListener = {
    // geometry
    [](void *data, wl_output *, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
       std::int32_t, const char *, const char *, std::int32_t transform) {
        auto *output = static_cast<Output *>(data);
        output->position = {x, y};
        output->sideways = transform % 2 == 1; // 90, 270 and their flipped forms
    },
    // mode
    [](void *data, wl_output *, std::uint32_t flags, std::int32_t width, std::int32_t height,
       std::int32_t) {
        if (flags & WL_OUTPUT_MODE_CURRENT)
            static_cast<Output *>(data)->mode = {width, height};
    },
    [](void *, wl_output *) {}, // done
    [](void *data, wl_output *, std::int32_t factor) {
        static_cast<Output *>(data)->scale = factor;
    },
#ifdef WL_OUTPUT_NAME_SINCE_VERSION
    [](void *, wl_output *, const char *) {}, // name
    [](void *, wl_output *, const char *) {}, // description
#endif
};

const zxdg_output_v1_listener xdgOutputListener = {
    [](void *data, zxdg_output_v1 *, std::int32_t x, std::int32_t y) {
        static_cast<Output *>(data)->logicalPosition = {x, y};
    },
    [](void *data, zxdg_output_v1 *, std::int32_t width, std::int32_t height) {
        static_cast<Output *>(data)->logicalSize = {width, height};
    },
    [](void *, zxdg_output_v1 *) {},               // done
    [](void *, zxdg_output_v1 *, const char *) {}, // name
    [](void *, zxdg_output_v1 *, const char *) {}, // description
};

void VirtualPointerMouse::globalAdded(void *data, const WaylandConnection::Global &global)
{
    auto *self = static_cast<VirtualPointerMouse *>(data);
    wl_registry *registry = self->connection->registry();
    if (global.interface == zwlr_virtual_pointer_manager_v1_interface.name && !self->manager) {
        self->manager = static_cast<zwlr_virtual_pointer_manager_v1 *>(
            wl_registry_bind(registry, global.name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    } else if (global.interface == wl_seat_interface.name && !self->seat) {
        self->seat =
            static_cast<wl_seat *>(wl_registry_bind(registry, global.name, &wl_seat_interface, 1));
    } else if (global.interface == zxdg_output_manager_v1_interface.name &&
               !self->xdgOutputManager) {
        self->xdgOutputManager = static_cast<zxdg_output_manager_v1 *>(
            wl_registry_bind(registry, global.name, &zxdg_output_manager_v1_interface,
                             std::min(global.version, 3u)));
        for (Output &output : self->outputs)
            self->describeLogically(output);
    } else if (global.interface == wl_output_interface.name) {
        self->addOutput(global);
    }
}

void VirtualPointerMouse::globalRemoved(void *data, std::uint32_t name)
{
    auto *self = static_cast<VirtualPointerMouse *>(data);
    self->outputs.remove_if([self, name](Output &output) {
        if (output.name != name)
            return false;
        self->forget(output);
        return true;
    });
}

void VirtualPointerMouse::addOutput(const WaylandConnection::Global &global)
{
    Output &output = outputs.emplace_back();
    output.name = global.name;
    output.output = static_cast<wl_output *>(wl_registry_bind(
        connection->registry(), global.name, &wl_output_interface, std::min(global.version, 3u)));
    wl_output_add_listener(output.output, &outputListener, &output);
    if (xdgOutputManager)
        describeLogically(output);
}

void VirtualPointerMouse::describeLogically(Output &output)
{
    if (output.xdgOutput)
        return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputManager, output.output);
    zxdg_output_v1_add_listener(output.xdgOutput, &xdgOutputListener, &output);
}

} // namespace

std::unique_ptr<Mouse> createVirtualPointerMouse(std::unique_ptr<WaylandConnection> connection,
                                                 std::string &error)
{
    auto mouse = std::make_unique<VirtualPointerMouse>(std::move(connection));
    error = mouse->error();
    if (!error.empty())
        return nullptr;
    return mouse;
}
