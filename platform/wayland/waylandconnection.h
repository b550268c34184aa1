// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

struct wl_display;
struct wl_registry;

// A connection of the program's own to the Wayland compositor, apart from the toolkit's, with
// waits that give up after a while instead of hanging on a compositor that stopped reading.
// Not thread-safe: its owner serialises the calls.
class WaylandConnection
{
public:
    struct Global
    {
        std::uint32_t name;
        std::string interface;
        std::uint32_t version;
    };
    using GlobalListener = void (*)(void *data, const Global &global);
    using GlobalRemoved = void (*)(void *data, std::uint32_t name);

    // Connects to WAYLAND_DISPLAY and lists the compositor's globals; connected() says whether
    // it worked, and error() why not.
    WaylandConnection();
    ~WaylandConnection();
    WaylandConnection(const WaylandConnection &) = delete;
    WaylandConnection &operator=(const WaylandConnection &) = delete;

    bool connected() const { return display != nullptr && error().empty(); }
    std::string error() const;
    wl_display *get() const { return display; }
    wl_registry *registry() const { return globalRegistry; }

    std::set<std::string> interfaces() const;
    // Every global there is and comes later, and every one that goes, from now on.
    void listen(void *data, GlobalListener added, GlobalRemoved removed);

    // Sends what is buffered. False when the compositor took none of it for `timeoutMs`, or the
    // connection failed.
    bool flush(int timeoutMs);
    // Sends what is buffered and waits until the compositor has handled it, handling its
    // events meanwhile.
    bool roundtrip(int timeoutMs);

private:
    static void globalAdded(void *data, wl_registry *registry, std::uint32_t name,
                            const char *interface, std::uint32_t version);
    static void globalGone(void *data, wl_registry *registry, std::uint32_t name);

    wl_display *display = nullptr;
    wl_registry *globalRegistry = nullptr;
    std::map<std::uint32_t, Global> globals;
    void *listenerData = nullptr;
    GlobalListener onAdded = nullptr;
    GlobalRemoved onRemoved = nullptr;
    std::string failure;
};
