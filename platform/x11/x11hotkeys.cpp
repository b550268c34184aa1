// SPDX-License-Identifier: MIT
#include "platform/hotkeys.h"

#include "connectionwatcher.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <iterator>
#include <string>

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
};

// The X server's own name of a core protocol error.
std::string errorName(uint8_t code)
{
    static const char *const names[] = {
        nullptr,     "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
        "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
        "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};
    const std::string number = "X error " + std::to_string(code);
    return code < std::size(names) && names[code] ? std::string(names[code]) + " (" + number + ")"
                                                  : number;
}

// Why the X server refused a key grab. Only BadAccess means that another client holds the key.
std::string grabRefusal(const xcb_generic_error_t &error)
{
    if (error.error_code == XCB_ACCESS)
        return "taken by another program";
    return "the X server refused the grab: " + errorName(error.error_code);
}

// The keycode of `keysym`, or 0 with the reason in `why`.
xcb_keycode_t keycodeOf(xcb_connection_t *connection, xcb_keysym_t keysym, std::string &why)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_generic_error_t *error = nullptr;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), &error);
    if (!mapping) {
        why = "cannot read the keyboard map: " +
              (error ? errorName(error->error_code) : std::string("the X connection failed"));
        std::free(error);
        return 0;
    }
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    xcb_keycode_t found = 0;
    for (int i = 0; i < count * mapping->keysyms_per_keycode && !found; ++i) {
        if (keysyms[i] == keysym)
            found = xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
    }
    std::free(mapping);
    if (!found)
        why = "not on this keyboard";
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
          watcher("The hotkeys F6, F7 and F8", xcb_get_file_descriptor(connection),
                  [this] { return drain(); })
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
        // A key held down repeats as a release and a press with the same time, one right after
        // the other. Two real presses may share a millisecond too, but never as such a pair.
        const bool repeat = type == XCB_KEY_PRESS && previous.release &&
                            previous.keycode == keyEvent->detail && previous.time == keyEvent->time;
        previous = {keyEvent->detail, keyEvent->time, type == XCB_KEY_RELEASE};
        if (type != XCB_KEY_PRESS || repeat)
            return;
        for (const GrabbedKey &grabbed : keys) {
            if (grabbed.keycode == keyEvent->detail)
                pressed(grabbed.key);
        }
    }

    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection;
    std::vector<GrabbedKey> keys;
    std::function<void(Hotkey)> pressed;
    struct
    {
        xcb_keycode_t keycode = 0;
        xcb_timestamp_t time = 0;
        bool release = false;
    } previous;                // the latest key event
    ConnectionWatcher watcher; // last: it stops before the rest goes
};

} // namespace

std::unique_ptr<HotkeyListener> listenForHotkeys(std::function<void(Hotkey)> pressed,
                                                 std::vector<UnavailableHotkey> &unavailable)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        for (const Hotkey key : {Hotkey::CapturePointer, Hotkey::StopRuns, Hotkey::Record})
            unavailable.push_back({key, "no X11 display"});
        return nullptr;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    std::vector<GrabbedKey> grabbed;
    for (const auto &[key, keysym] :
         {std::pair{Hotkey::CapturePointer, keysymF7}, std::pair{Hotkey::StopRuns, keysymF8},
          std::pair{Hotkey::Record, keysymF6}}) {
        std::string why;
        const xcb_keycode_t keycode = keycodeOf(connection, keysym, why);
        if (!keycode) {
            unavailable.push_back({key, why});
            continue;
        }
        for (const uint16_t modifiers : lockCombinations) {
            xcb_generic_error_t *error = xcb_request_check(
                connection, xcb_grab_key_checked(connection, 1, root, modifiers, keycode,
                                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            if (error && why.empty())
                why = grabRefusal(*error);
            std::free(error);
        }
        if (why.empty()) {
            grabbed.push_back({key, keycode});
        } else {
            xcb_ungrab_key(connection, keycode, root, XCB_MOD_MASK_ANY);
            unavailable.push_back({key, why});
        }
    }
    xcb_flush(connection);
    if (grabbed.empty()) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11Hotkeys>(connection, std::move(grabbed), std::move(pressed));
}
