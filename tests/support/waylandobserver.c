// SPDX-License-Identifier: MIT
// A native Wayland client that covers every output with a full-screen window and reports each
// left press on it, in the output's own pixels:
//   output NAME X Y WIDTH HEIGHT SCALE   once per output (layout position and size), then
//   ready                                once the windows are up and the seat has a pointer
//   press NAME X Y MICROSECONDS          for every left press (monotonic clock)
#define _GNU_SOURCE
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

// Connects to the compositor, collects its globals and outputs, covers the outputs with windows
// one after another, and then prints presses from the event loop. Everything runs on one thread
// through listener callbacks, which share the static state below and get their entry of the
// outputs array as user data. The order in main matters: the first roundtrip finds the globals,
// the second brings each output's name, layout and scale, and only then can windows be sized.
// Outputs beyond this limit are ignored.
#define MAX_OUTPUTS 8

// Filled in stages: the registry handler binds the output, the xdg_output events give name and
// layout, main creates the window objects, and the configure and frame events complete it.
// Listeners hold pointers to these entries, so an entry must not move.
struct output
{
    struct wl_output *output;
    struct zxdg_output_v1 *xdg_output;
    char name[64];
    // Buffer pixels per surface unit; 1 unless the output sends another factor.
    int scale;
    int x, y, width, height; // layout coordinates
    struct wl_surface *surface;
    struct xdg_surface *xdg_surface;
    struct xdg_toplevel *toplevel;
    // The latest size the compositor asked for; zero leaves the choice to the client.
    int configured_width, configured_height;
    int mapped; // full-screen on its output
};

static struct wl_compositor *compositor;
static struct wl_shm *shm;
static struct xdg_wm_base *wm_base;
static struct wl_seat *seat;
static struct wl_pointer *pointer;
static struct zxdg_output_manager_v1 *output_manager;
static struct output outputs[MAX_OUTPUTS];
static int output_count;
// Keeps the output lines and "ready" from being printed twice, since later frames call the
// announcement again.
static int announced;

static struct output *pointer_output; // the output of the window under the pointer
// Kept with their fractions, because a scale above 1 turns half a unit into a whole pixel.
static double pointer_x, pointer_y;   // surface coordinates

// Events this needs nothing from.
static void pointer_leave(void *d, struct wl_pointer *p, uint32_t serial, struct wl_surface *s)
{
    (void)d, (void)p, (void)serial, (void)s;
}
static void pointer_axis(void *d, struct wl_pointer *p, uint32_t time, uint32_t axis,
                         wl_fixed_t value)
{
    (void)d, (void)p, (void)time, (void)axis, (void)value;
}
static void pointer_frame(void *d, struct wl_pointer *p)
{
    (void)d, (void)p;
}
static void pointer_axis_source(void *d, struct wl_pointer *p, uint32_t source)
{
    (void)d, (void)p, (void)source;
}
static void pointer_axis_stop(void *d, struct wl_pointer *p, uint32_t time, uint32_t axis)
{
    (void)d, (void)p, (void)time, (void)axis;
}
static void pointer_axis_discrete(void *d, struct wl_pointer *p, uint32_t axis, int32_t discrete)
{
    (void)d, (void)p, (void)axis, (void)discrete;
}
static void seat_name(void *d, struct wl_seat *s, const char *name)
{
    (void)d, (void)s, (void)name;
}
static void output_geometry(void *d, struct wl_output *o, int32_t x, int32_t y, int32_t w,
                            int32_t h, int32_t subpixel, const char *make, const char *model,
                            int32_t transform)
{
    (void)d, (void)o, (void)x, (void)y, (void)w, (void)h, (void)subpixel, (void)make, (void)model,
        (void)transform;
}
static void output_mode(void *d, struct wl_output *o, uint32_t flags, int32_t w, int32_t h,
                        int32_t refresh)
{
    (void)d, (void)o, (void)flags, (void)w, (void)h, (void)refresh;
}
static void output_done(void *d, struct wl_output *o)
{
    (void)d, (void)o;
}
static void xdg_output_done(void *d, struct zxdg_output_v1 *o)
{
    (void)d, (void)o;
}
static void xdg_output_description(void *d, struct zxdg_output_v1 *o, const char *text)
{
    (void)d, (void)o, (void)text;
}
static void toplevel_close(void *d, struct xdg_toplevel *t)
{
    (void)d, (void)t;
}
static void global_remove(void *d, struct wl_registry *r, uint32_t name)
{
    (void)d, (void)r, (void)name;
}

// Gives NULL for a surface that belongs to no entry, and pointer_button then drops the press.
static struct output *output_of_surface(struct wl_surface *surface)
{
    for (int i = 0; i < output_count; ++i)
        if (outputs[i].surface == surface)
            return &outputs[i];
    return NULL;
}

// Called both when the pointer arrives and when a window is drawn, because either can come last.
// It prints nothing until both conditions hold.
static void announce_when_ready(void)
{
    if (announced || !pointer)
        return;
    for (int i = 0; i < output_count; ++i)
        if (!outputs[i].mapped)
            return;
    for (int i = 0; i < output_count; ++i)
        printf("output %s %d %d %d %d %d\n", outputs[i].name, outputs[i].x, outputs[i].y,
               outputs[i].width, outputs[i].height, outputs[i].scale);
    printf("ready\n");
    // Output to a pipe is fully buffered, so without the flush the reader would go on waiting for
    // these lines.
    fflush(stdout);
    announced = 1;
}

static void pointer_enter(void *data, struct wl_pointer *p, uint32_t serial,
                          struct wl_surface *surface, wl_fixed_t x, wl_fixed_t y)
{
    (void)data, (void)p, (void)serial;
    // Entering carries a position of its own: a press may follow with no motion event between, so
    // the coordinates are set here too.
    pointer_output = output_of_surface(surface);
    pointer_x = wl_fixed_to_double(x);
    pointer_y = wl_fixed_to_double(y);
}

static void pointer_motion(void *data, struct wl_pointer *p, uint32_t time, wl_fixed_t x,
                           wl_fixed_t y)
{
    (void)data, (void)p, (void)time;
    pointer_x = wl_fixed_to_double(x);
    pointer_y = wl_fixed_to_double(y);
}

static void pointer_button(void *data, struct wl_pointer *p, uint32_t serial, uint32_t time,
                           uint32_t button, uint32_t state)
{
    (void)data, (void)p, (void)serial, (void)time;
    if (button != BTN_LEFT || state != WL_POINTER_BUTTON_STATE_PRESSED || !pointer_output)
        return;
    // The event's own time has an unspecified base and only milliseconds, so the monotonic clock
    // is read on receipt.
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int scale = pointer_output->scale;
    // Scaling comes before rounding down: at scale 2, a pointer at (100.5, 40.25) is reported as
    // pixel 201 80, where rounding first would give 200 80. A clock of 12 s and 345678000 ns
    // prints as 12345678.
    printf("press %s %d %d %lld\n", pointer_output->name, (int)floor(pointer_x * scale),
           (int)floor(pointer_y * scale), (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
    fflush(stdout);
}

// libwayland aborts on an event whose handler is null, so even the ignored events that a version 5
// pointer can send need a function here.
static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter,
    .leave = pointer_leave,
    .motion = pointer_motion,
    .button = pointer_button,
    .axis = pointer_axis,
    .frame = pointer_frame,
    .axis_source = pointer_axis_source,
    .axis_stop = pointer_axis_stop,
    .axis_discrete = pointer_axis_discrete,
};

static void seat_capabilities(void *data, struct wl_seat *s, uint32_t capabilities)
{
    (void)data;
    // Capabilities can be sent again whenever they change; the check on pointer keeps a second one
    // from being created, which would report each press twice.
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
        pointer = wl_seat_get_pointer(s);
        wl_pointer_add_listener(pointer, &pointer_listener, NULL);
        announce_when_ready();
    }
}

static const struct wl_seat_listener seat_listener = {
    .capabilities = seat_capabilities,
    .name = seat_name,
};

static void output_scale(void *data, struct wl_output *o, int32_t factor)
{
    (void)o;
    ((struct output *)data)->scale = factor;
}

static const struct wl_output_listener output_listener = {
    .geometry = output_geometry,
    .mode = output_mode,
    .done = output_done,
    .scale = output_scale,
};

static void xdg_output_position(void *data, struct zxdg_output_v1 *o, int32_t x, int32_t y)
{
    (void)o;
    ((struct output *)data)->x = x;
    ((struct output *)data)->y = y;
}

static void xdg_output_size(void *data, struct zxdg_output_v1 *o, int32_t width, int32_t height)
{
    (void)o;
    ((struct output *)data)->width = width;
    ((struct output *)data)->height = height;
}

static void xdg_output_name(void *data, struct zxdg_output_v1 *o, const char *name)
{
    (void)o;
    // Names longer than 63 bytes are cut, and the result is always terminated.
    snprintf(((struct output *)data)->name, sizeof((struct output *)data)->name, "%s", name);
}

static const struct zxdg_output_v1_listener xdg_output_listener = {
    .logical_position = xdg_output_position,
    .logical_size = xdg_output_size,
    .done = xdg_output_done,
    .name = xdg_output_name,
    .description = xdg_output_description,
};

static void wm_base_ping(void *data, struct xdg_wm_base *base, uint32_t serial)
{
    (void)data;
    // A client that leaves pings unanswered may be treated as hung by the compositor.
    xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {.ping = wm_base_ping};

// A white buffer of `width` x `height` pixels.
static struct wl_buffer *white_buffer(int width, int height)
{
    // Four bytes per pixel with no padding between rows: 2560 x 1440 gives a stride of 10240 and a
    // size of 14745600 bytes.
    const int stride = width * 4, size = stride * height;
    const int fd = memfd_create("observer", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) < 0) {
        perror("observer: buffer");
        exit(1);
    }
    void *pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // All bytes 0xff make every colour channel full; XRGB8888 ignores the fourth byte.
    memset(pixels, 0xff, size);
    munmap(pixels, size);
    struct wl_shm_pool *pool = wl_shm_create_pool(shm, fd, size);
    struct wl_buffer *buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive on the compositor's side, and libwayland duplicates
    // the descriptor for sending, so both can be released at once.
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

static void toplevel_configure(void *data, struct xdg_toplevel *t, int32_t width, int32_t height,
                               struct wl_array *states)
{
    (void)t, (void)states;
    struct output *output = data;
    // Only stored here: the size takes effect with the xdg_surface configure event that ends the
    // sequence, handled in surface_configure.
    output->configured_width = width;
    output->configured_height = height;
}

// The compositor has drawn the window full-screen: presses on its output now reach it where the
// compositor's layout says.
static void frame_done(void *data, struct wl_callback *callback, uint32_t time)
{
    (void)time;
    // A frame callback fires once, so it is finished with here.
    wl_callback_destroy(callback);
    ((struct output *)data)->mapped = 1;
    announce_when_ready();
}

static const struct wl_callback_listener frame_listener = {.done = frame_done};

static const struct xdg_toplevel_listener toplevel_listener = {
    .configure = toplevel_configure,
    .close = toplevel_close,
};

// Answers each configure with a freshly drawn window of the requested size. The first one follows
// the empty commit in main; later ones take the same path.
static void surface_configure(void *data, struct xdg_surface *s, uint32_t serial)
{
    struct output *output = data;
    // The acknowledgement has to precede the commit that responds to this configure.
    xdg_surface_ack_configure(s, serial);
    const int width = output->configured_width > 0 ? output->configured_width : output->width;
    const int height = output->configured_height > 0 ? output->configured_height : output->height;
    // The buffer is in pixels while the window size is in surface units: 1280 x 720 at scale 2
    // needs 2560 x 1440. Multiplying also keeps the buffer size divisible by the scale, as the
    // protocol demands.
    wl_surface_attach(output->surface, white_buffer(width * output->scale, height * output->scale),
                      0, 0);
    wl_surface_damage(output->surface, 0, 0, width, height);
    // Only a window as large as its output counts as full-screen. If an output of 1920 x 1080 is
    // first configured at 1920 x 1050, the window is drawn but not marked mapped, and a later
    // configure has to bring the full size. The callback is requested before the commit because it
    // belongs to the state being committed.
    if (width == output->width && height == output->height)
        wl_callback_add_listener(wl_surface_frame(output->surface), &frame_listener, output);
    wl_surface_commit(output->surface);
}

static const struct xdg_surface_listener surface_listener = {.configure = surface_configure};

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version)
{
    (void)data;
    if (!strcmp(interface, wl_compositor_interface.name)) {
        compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
    } else if (!strcmp(interface, wl_shm_interface.name)) {
        shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    } else if (!strcmp(interface, xdg_wm_base_interface.name)) {
        wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
    } else if (!strcmp(interface, wl_seat_interface.name) && !seat) {
        // Only the first seat is used, so presses made on another seat are not seen.
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 5);
        wl_seat_add_listener(seat, &seat_listener, NULL);
    } else if (!strcmp(interface, zxdg_output_manager_v1_interface.name)) {
        // A client may not bind a higher version than is offered, hence the smaller of the two.
        // The name event needs at least version 2.
        output_manager = wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface,
                                          version < 3 ? version : 3);
    } else if (!strcmp(interface, wl_output_interface.name) && output_count < MAX_OUTPUTS) {
        // The entry's address becomes listener data, which is sound because the array is static
        // and never reallocated.
        struct output *output = &outputs[output_count++];
        output->scale = 1;
        output->output = wl_registry_bind(registry, name, &wl_output_interface, 3);
        wl_output_add_listener(output->output, &output_listener, output);
    }
}

static const struct wl_registry_listener registry_listener = {
    .global = global,
    .global_remove = global_remove,
};

int main(void)
{
    struct wl_display *display = wl_display_connect(NULL);
    if (!display) {
        perror("observer: cannot connect to the compositor");
        return 1;
    }
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    // Checked before any of these is used, since the requests below would otherwise be made on
    // null objects.
    if (!compositor || !shm || !wm_base || !seat || !output_manager || output_count == 0) {
        fprintf(stderr, "observer: the compositor lacks an interface this needs\n");
        return 1;
    }
    for (int i = 0; i < output_count; ++i) {
        outputs[i].xdg_output =
            zxdg_output_manager_v1_get_xdg_output(output_manager, outputs[i].output);
        zxdg_output_v1_add_listener(outputs[i].xdg_output, &xdg_output_listener, &outputs[i]);
    }
    // Waits for the events of the xdg_outputs just made and of the outputs bound during the first
    // roundtrip. Without it, sizes would still be zero and scales 1 when the windows are made.
    wl_display_roundtrip(display);

    for (int i = 0; i < output_count; ++i) {
        struct output *output = &outputs[i];
        output->surface = wl_compositor_create_surface(compositor);
        wl_surface_set_buffer_scale(output->surface, output->scale);
        output->xdg_surface = xdg_wm_base_get_xdg_surface(wm_base, output->surface);
        xdg_surface_add_listener(output->xdg_surface, &surface_listener, output);
        output->toplevel = xdg_surface_get_toplevel(output->xdg_surface);
        xdg_toplevel_add_listener(output->toplevel, &toplevel_listener, output);
        xdg_toplevel_set_title(output->toplevel, "observer");
        xdg_toplevel_set_fullscreen(output->toplevel, output->output);
        // A commit without a buffer asks for the first configure; attaching a buffer before that
        // event is a protocol error.
        wl_surface_commit(output->surface);
        // One window at a time, so that each configure belongs to the window just made.
        while (!output->mapped)
            if (wl_display_dispatch(display) < 0)
                return 1;
    }
    // Blocks between events and leaves the printing to pointer_button; it ends when the connection
    // fails.
    while (wl_display_dispatch(display) >= 0) {
    }
    fprintf(stderr, "observer: the compositor went away\n");
    return 0;
}
