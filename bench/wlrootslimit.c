// SPDX-License-Identifier: MIT
/* The limit reference on wlroots: the same virtual pointer requests per click as the program
 * sends (absolute motion, press, release, a frame after each), flushed once per click, in a bare
 * loop; a roundtrip at the end makes sure the compositor has handled them all.
 *
 *   wlrootslimit CLICKS
 *
 * Prints "span <µs from the first click until the compositor had handled the last>".
 */
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <errno.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

static struct zwlr_virtual_pointer_manager_v1 *manager;
static struct wl_seat *seat;

static void global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                   uint32_t version)
{
    (void)data, (void)version;
    if (!strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name))
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (!strcmp(interface, wl_seat_interface.name) && !seat)
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
}

static void global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener listener = {.global = global,
                                                     .global_remove = global_remove};

static long long microseconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: wlrootslimit CLICKS\n");
        return 2;
    }
    const long clicks = atol(argv[1]);
    struct wl_display *display = wl_display_connect(NULL);
    if (!display)
        return 1;
    wl_registry_add_listener(wl_display_get_registry(display), &listener, NULL);
    wl_display_roundtrip(display);
    if (!manager)
        return 1;
    struct zwlr_virtual_pointer_v1 *pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
    wl_display_roundtrip(display);

    const long long start = microseconds();
    for (long i = 0; i < clicks; ++i) {
        const uint32_t time = (uint32_t)(microseconds() / 1000);
        zwlr_virtual_pointer_v1_motion_absolute(pointer, time, 1000, 1000, 2000, 2000);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, time, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
        zwlr_virtual_pointer_v1_frame(pointer);
        zwlr_virtual_pointer_v1_button(pointer, time, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(pointer);
        while (wl_display_flush(display) < 0) {
            struct pollfd writable = {wl_display_get_fd(display), POLLOUT, 0};
            if (errno != EAGAIN || poll(&writable, 1, -1) < 0)
                return 1;
        }
    }
    wl_display_roundtrip(display);
    printf("span %lld\n", microseconds() - start);
    zwlr_virtual_pointer_v1_destroy(pointer);
    wl_display_disconnect(display);
    return 0;
}
