// SPDX-License-Identifier: MIT
#include "platform/hotkeys.h"

#include "connectionwatcher.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <iterator>
#include <string>

namespace {

// Caps Lock and Num Lock (Mod2 on X servers' usual maps) must not switch a hotkey off.
constexpr uint16_t lockCombinations[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                         XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t lockModifiers = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

// A key with its modifiers, or a pointer button (then `keycode` is 0).
struct Grab
{
    Hotkey key;
    xcb_keycode_t keycode = 0;
    xcb_button_t button = 0;
    uint16_t modifiers = 0;
};

// The X11 modifier masks of HotkeyModifier bits; Alt and the Windows key are Mod1 and Mod4 on
// X servers' usual maps.
uint16_t x11Modifiers(unsigned modifiers)
{
    uint16_t mask = 0;
    if (modifiers & ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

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

// Grabs `grab` on `root` with every combination of the lock modifiers; an empty text, or why the
// X server refused one (and then nothing of it is left grabbed).
std::string grabOnRoot(xcb_connection_t *connection, xcb_window_t root, const Grab &grab)
{
    std::string why;
    for (const uint16_t locks : lockCombinations) {
        const uint16_t modifiers = grab.modifiers | locks;
        const xcb_void_cookie_t cookie =
            grab.keycode ? xcb_grab_key_checked(connection, 1, root, modifiers, grab.keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                         : xcb_grab_button_checked(connection, 0, root,
                                                   XCB_EVENT_MASK_BUTTON_PRESS |
                                                       XCB_EVENT_MASK_BUTTON_RELEASE,
                                                   XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                                   XCB_NONE, XCB_NONE, grab.button, modifiers);
        xcb_generic_error_t *error = xcb_request_check(connection, cookie);
        // Two instances of the program starting at once each ask for every combination: the one
        // refused first stops there, so that the other gets them all rather than neither.
        if (error) {
            why = grabRefusal(*error);
            std::free(error);
            break;
        }
    }
    if (!why.empty()) {
        for (const uint16_t locks : lockCombinations) {
            if (grab.keycode)
                xcb_ungrab_key(connection, grab.keycode, root, grab.modifiers | locks);
            else
                xcb_ungrab_button(connection, grab.button, root, grab.modifiers | locks);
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
                if (!grab.keycode && grab.button == button->detail)
                    pressed(grab.key);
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
        const uint16_t modifiers = keyEvent->state & ~lockModifiers & 0xff;
        for (const Grab &grab : grabs) {
            if (grab.keycode == keyEvent->detail && grab.modifiers == modifiers)
                pressed(grab.key);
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
                unavailable.push_back({key, "no X11 display"});
        }
        return nullptr;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;

    std::vector<Grab> grabbed;
    for (const auto &[key, trigger] : bindings) {
        Grab grab{key};
        std::string why;
        switch (trigger.kind) {
        case HotkeyTrigger::Kind::None:
            continue;
        case HotkeyTrigger::Kind::SideButton:
            grab.button = xcb_button_t(7 + trigger.sideButton); // buttons 8 and 9
            break;
        case HotkeyTrigger::Kind::Key:
            if (const std::optional<SystemKey> systemKey = systemKeyOf(trigger.key))
                grab.keycode = keycodeOf(connection, systemKey->x11Keysym, why);
            else
                why = "not a key hotkeys can use";
            grab.modifiers = x11Modifiers(trigger.modifiers);
            break;
        }
        if (why.empty())
            why = grabOnRoot(connection, root, grab);
        if (why.empty())
            grabbed.push_back(grab);
        else
            unavailable.push_back({key, why});
    }
    xcb_flush(connection);
    if (grabbed.empty()) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11Hotkeys>(connection, std::move(grabbed), std::move(pressed));
}
