// SPDX-License-Identifier: MIT
#include "waylandconnection.h"

#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>

// Opens a Wayland connection, keeps a table of the compositor's globals by their numeric name, and
// passes arrivals and removals on to one listener. The roundtrip in the constructor fills the
// table, and later changes come in as roundtrip() dispatches events, so the listener's callbacks
// run on the thread that called it. flush() only sends; roundtrip() calls it first and then waits
// for the compositor's answer. When connecting fails, the display stays null, and neither of the
// two may be called.
WaylandConnection::WaylandConnection()
{
    display = wl_display_connect(nullptr);
    if (!display) {
        failure = std::string("cannot connect to the Wayland compositor: ") + std::strerror(errno);
        return;
    }
    // Static because libwayland keeps the pointer to the listener rather than a copy.
    static const wl_registry_listener listener = {&WaylandConnection::globalAdded,
                                                  &WaylandConnection::globalGone};
    globalRegistry = wl_display_get_registry(display);
    wl_registry_add_listener(globalRegistry, &listener, this);
    if (!roundtrip(2000) && failure.empty())
        failure = "the Wayland compositor does not answer";
}

WaylandConnection::~WaylandConnection()
{
    // The registry is a proxy of the display, so it goes before the connection does.
    if (globalRegistry)
        wl_registry_destroy(globalRegistry);
    if (display)
        wl_display_disconnect(display);
}

std::string WaylandConnection::error() const
{
    if (!failure.empty())
        return failure;
    // libwayland keeps a fatal error for the rest of the connection's life, so this goes on
    // reporting it.
    if (display && wl_display_get_error(display))
        return std::string("the Wayland connection failed: ") +
               std::strerror(wl_display_get_error(display));
    return {};
}

std::set<std::string> WaylandConnection::interfaces() const
{
    std::set<std::string> names;
    for (const auto &entry : globals)
        names.insert(entry.second.interface);
    return names;
}

// Replays the globals already known before it returns, so `data` must be ready to take them by
// then. There is one listener: a second call replaces the first.
void WaylandConnection::listen(void *data, GlobalListener added, GlobalRemoved removed)
{
    listenerData = data;
    onAdded = added;
    onRemoved = removed;
    for (const auto &entry : globals)
        onAdded(listenerData, entry.second);
}

void WaylandConnection::globalAdded(void *data, wl_registry *, std::uint32_t name,
                                    const char *interface, std::uint32_t version)
{
    auto *self = static_cast<WaylandConnection *>(data);
    const Global global{name, interface, version};
    self->globals[name] = global;
    if (self->onAdded)
        self->onAdded(self->listenerData, global);
}

void WaylandConnection::globalGone(void *data, wl_registry *, std::uint32_t name)
{
    auto *self = static_cast<WaylandConnection *>(data);
    self->globals.erase(name);
    if (self->onRemoved)
        self->onRemoved(self->listenerData, name);
}

bool WaylandConnection::flush(int timeoutMs)
{
    // On EAGAIN the unsent rest stays buffered and the next turn goes on with it. `timeoutMs`
    // bounds each wait for room, not the whole loop.
    while (wl_display_flush(display) < 0) {
        if (errno != EAGAIN)
            return false;
        // The socket is full: wait for the compositor to read some of it.
        pollfd writable{wl_display_get_fd(display), POLLOUT, 0};
        if (poll(&writable, 1, timeoutMs) <= 0)
            return false;
    }
    return true;
}

bool WaylandConnection::roundtrip(int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    bool done = false;
    static const wl_callback_listener syncListener = {
        [](void *data, wl_callback *, std::uint32_t) { *static_cast<bool *>(data) = true; }};
    // The compositor answers a sync after the requests sent before it, so `done` means that those
    // have been handled.
    wl_callback *sync = wl_display_sync(display);
    wl_callback_add_listener(sync, &syncListener, &done);
    bool ok = flush(timeoutMs);
    while (ok && !done) {
        // Events already read come first; only then may this thread read more.
        if (wl_display_prepare_read(display) != 0) {
            ok = wl_display_dispatch_pending(display) >= 0;
            continue;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd readable{wl_display_get_fd(display), POLLIN, 0};
        // The test for time left comes before poll(), which would take a negative timeout as no
        // limit at all.
        if (left.count() <= 0 || poll(&readable, 1, int(left.count())) <= 0) {
            // Each successful prepare_read must be followed by a read or a cancel, or other
            // threads reading this display would wait on it.
            wl_display_cancel_read(display);
            ok = false;
            break;
        }
        // Reading only queues the events; dispatching runs their handlers, among them the one that
        // sets `done`.
        ok = wl_display_read_events(display) == 0 && wl_display_dispatch_pending(display) >= 0;
    }
    // Destroyed in any case: a late answer then finds no listener to write to `done`.
    wl_callback_destroy(sync);
    return ok && done;
}
