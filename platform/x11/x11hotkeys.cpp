// SPDX-License-Identifier: MIT
#include "platform/hotkeys.h"

#include "connectionwatcher.h"
#include "x11keymap.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Caps Lock and Num Lock (Mod2 on X servers' usual maps) must not switch a hotkey off.
constexpr uint16_t lockCombinations[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                         XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// A key with its modifiers, or a pointer button (then `key.keycode` is 0).
struct Grab
{
    Hotkey hotkey;
    X11Key key;
    xcb_button_t button = 0;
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
UnavailableHotkey grabRefusal(Hotkey key, const xcb_generic_error_t &error)
{
    if (error.error_code == XCB_ACCESS)
        return {key, HotkeyRefusal::TakenByAnotherProgram};
    return {key, HotkeyRefusal::SystemRefused,
            "the X server refused the grab: " + errorName(error.error_code)};
}

// Grabs `grab` on `root` with every combination of the lock modifiers; nothing, or why the X
// server refused it (and then nothing is left grabbed).
std::optional<UnavailableHotkey> grabOnRoot(xcb_connection_t *connection, xcb_window_t root,
                                            const Grab &grab)
{
    std::optional<UnavailableHotkey> why;
    std::vector<uint16_t> grabbed;
    for (const uint16_t locks : lockCombinations) {
        if (locks & ~grab.key.freeLocks)
            continue;
        const uint16_t modifiers = grab.key.modifiers | locks;
        grabbed.push_back(modifiers);
        const xcb_void_cookie_t cookie =
            grab.key.keycode
                ? xcb_grab_key_checked(connection, 1, root, modifiers, grab.key.keycode,
                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                : xcb_grab_button_checked(connection, 0, root,
                                          XCB_EVENT_MASK_BUTTON_PRESS |
                                              XCB_EVENT_MASK_BUTTON_RELEASE,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                                          XCB_NONE, grab.button, modifiers);
        xcb_generic_error_t *error = xcb_request_check(connection, cookie);
        // Two instances of the program starting at once each ask for every combination: the one
        // refused first stops there, so that the other gets them all rather than neither.
        if (error) {
            why = grabRefusal(grab.hotkey, *error);
            std::free(error);
            break;
        }
    }
    if (why) {
        for (const uint16_t modifiers : grabbed) {
            if (grab.key.keycode)
                xcb_ungrab_key(connection, grab.key.keycode, root, modifiers);
            else
                xcb_ungrab_button(connection, grab.button, root, modifiers);
        }
    }
    return why;
}

// Passive grabs on the root window on a connection of its own, served by a thread of its own.
class X11Hotkeys final : public HotkeyListener
{
public:
    X11Hotkeys(xcb_connection_t *connection, std::vector<Grab> grabs,
               std::function<void(Hotkey)> pressed)
        : connection(connection, xcb_disconnect), grabs(std::move(grabs)),
          pressed(std::move(pressed)),
          watcher("The hotkeys", xcb_get_file_descriptor(connection), [this] { return drain(); })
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
        if (type == XCB_BUTTON_PRESS) {
            const auto *button = reinterpret_cast<const xcb_button_press_event_t *>(event);
            for (const Grab &grab : grabs) {
                if (!grab.key.keycode && grab.button == button->detail)
                    pressed(grab.hotkey);
            }
            return;
        }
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
        for (const Grab &grab : grabs) {
            if (grab.key.keycode == keyEvent->detail &&
                (keyEvent->state & 0xff & ~grab.key.freeLocks) == grab.key.modifiers)
                pressed(grab.hotkey);
        }
    }

    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> connection;
    std::vector<Grab> grabs;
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

std::unique_ptr<HotkeyListener> listenForHotkeys(const HotkeyBindings &bindings,
                                                 std::function<void(Hotkey)> pressed,
                                                 std::vector<UnavailableHotkey> &unavailable)
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        for (const auto &[key, trigger] : bindings) {
            if (trigger.kind != HotkeyTrigger::Kind::None)
                unavailable.push_back({key, HotkeyRefusal::NoDisplay});
        }
        return nullptr;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    const X11Keymap keymap(connection);
    std::vector<Grab> grabbed;
    for (const auto &[key, trigger] : bindings) {
        Grab grab{key, {}};
        std::optional<UnavailableHotkey> why;
        switch (trigger.kind) {
        case HotkeyTrigger::Kind::None:
            continue;
        case HotkeyTrigger::Kind::SideButton:
            grab.button = xcb_button_t(7 + trigger.sideButton); // buttons 8 and 9
            grab.key.freeLocks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;
            break;
        case HotkeyTrigger::Kind::Key:
            UnavailableHotkey refusal{key, HotkeyRefusal::NotOnThisKeyboard};
            if (const std::optional<X11Key> found = keymap.keyOf(trigger, refusal))
                grab.key = *found;
            else
                why = refusal;
            break;
        }
        if (!why)
            why = grabOnRoot(connection, root, grab);
        if (!why)
            grabbed.push_back(grab);
        else
            unavailable.push_back(*why);
    }
    xcb_flush(connection);
    if (grabbed.empty()) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11Hotkeys>(connection, std::move(grabbed), std::move(pressed));
}
