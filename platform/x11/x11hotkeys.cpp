#include "platform/hotkeys.h"

#include "connectionwatcher.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace {

constexpr xcb_keysym_t keysymF6 = 0xffc3;
constexpr xcb_keysym_t keysymF7 = 0xffc4;
constexpr xcb_keysym_t keysymF8 = 0xffc5;

// Caps Lock and Num Lock (Mod2 on X servers' usual maps) must not switch a hotkey off.
constexpr uint16_t lockCombinations[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                         XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

struct GrabbedKey
{
    Hotkey key;
    xcb_keycode_t keycode;
    xcb_timestamp_t lastRelease = 0;
};

xcb_keycode_t keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr);
    if (!mapping)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count * mapping->keysyms_per_keycode && !found; ++i) {
        if (keysyms[i] == keysym)
            found = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
    }
    std::free(mapping);
    return found;
}

// Passive grabs on the root window on a connection of its own, served by a thread of its own.
class X11Hotkeys final : public HotkeyListener
{
public:
    X11Hotkeys(xcb_connection_t *connection, std::vector<GrabbedKey> keys,
               std::function<void(Hotkey)> pressed)
        : connection(connection, xcb_disconnect), keys(std::move(keys)),
          pressed(std::move(pressed)),
          watcher(xcb_get_file_descriptor(connection), [this] { return drain(); })
    {}

private:
    bool drain()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection.get())) {
            handle(event);
            std::free(event);
        }
        return !xcb_connection_has_error(connection.get());
    }

    void handle(const xcb_generic_event_t *event)
    {
        const int type = event->response_type & 0x7f;
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            return;
        const auto *keyEvent = reinterpret_cast<const xcb_key_press_event_t *>(event);
        for (GrabbedKey &grabbed : keys) {
            if (grabbed.keycode != keyEvent->detail)
                continue;
            if (type == XCB_KEY_RELEASE)
                grabbed.lastRelease = keyEvent->time;
            else if (keyEvent->time != grabbed.lastRelease) // not a key held down repeating
                pressed(grabbed.key);
        }
    }

    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection;
    std::vector<GrabbedKey> keys;
    std::function<void(Hotkey)> pressed;
    ConnectionWatcher watcher; // last: it stops before the rest goes
};

} // namespace

std::unique_ptr<HotkeyListener> listenForHotkeys(std::function<void(Hotkey)> pressed,
                                                 std::vector<std::string> &unavailable)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        for (const Hotkey key : {Hotkey::CapturePointer, Hotkey::StopRuns, Hotkey::Record})
            unavailable.push_back(std::string(hotkeyName(key)) + ": no X11 display");
        return nullptr;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    std::vector<GrabbedKey> grabbed;
    for (const auto &[key, keysym] :
         {std::pair{Hotkey::CapturePointer, keysymF7}, std::pair{Hotkey::StopRuns, keysymF8},
          std::pair{Hotkey::Record, keysymF6}}) {
        const xcb_keycode_t keycode = keycodeOf(connection, keysym);
        if (!keycode) {
            unavailable.push_back(std::string(hotkeyName(key)) + ": not on this keyboard");
            continue;
        }
        bool taken = true;
        for (const uint16_t modifiers : lockCombinations) {
            xcb_generic_error_t *error = xcb_request_check(
                connection, xcb_grab_key_checked(connection, 1, root, modifiers, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            if (error) {
                taken = false;
                std::free(error);
            }
        }
        if (taken) {
            grabbed.push_back({key, keycode});
        } else {
            xcb_ungrab_key(connection, keycode, root, XCB_MOD_MASK_ANY);
            unavailable.push_back(std::string(hotkeyName(key)) + ": taken by another program");
        }
    }
    xcb_flush(connection);
    if (grabbed.empty()) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11Hotkeys>(connection, std::move(grabbed), std::move(pressed));
}
