// SPDX-License-Identifier: MIT
// Counts the keyboard-state events that reach the toolkit's own X connection while another
// client clicks 20 times and presses Shift once, and prints "buttons <n> modifiers <m>": the
// events for pointer buttons and those for modifiers. With --drop the window's setting is made
// first. Run it on the X11 platform plugin.
#include "window/keys/keyboardstateevents.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <cstdio>
#include <cstring>

namespace {

class StateEvents final : public QAbstractNativeEventFilter
{
public:
    explicit StateEvents(uint8_t xkbEvents) : xkbEvents(xkbEvents) {}

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override
#else
    bool nativeEventFilter(const QByteArray &, void *message, long *) override
#endif
    {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != xkbEvents)
            return false;
        const auto *state = static_cast<const xcb_xkb_state_notify_event_t *>(message);
        if (state->xkbType != XCB_XKB_STATE_NOTIFY)
            return false;
        if (state->changed & XCB_XKB_STATE_PART_POINTER_BUTTONS)
            ++buttons;
        if (state->changed & XCB_XKB_STATE_PART_MODIFIER_BASE)
            ++modifiers;
        return false;
    }

    int buttons = 0;
    int modifiers = 0;

private:
    uint8_t xkbEvents;
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--drop") == 0)
        dropPointerButtonsFromKeyboardStateEvents();

    xcb_connection_t *probe = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t *xkb = xcb_get_extension_data(probe, &xcb_xkb_id);
    if (!xkb || !xkb->present) {
        std::fprintf(stderr, "keyboardstateprobe: no XKB\n");
        return 1;
    }
    StateEvents events(xkb->first_event);
    xcb_disconnect(probe);
    application.installNativeEventFilter(&events);

    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    for (int i = 0; i < 20; ++i) {
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    }
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False); // the server has carried them out and sent their events
    // The events come in the order made: once Shift's release has come, so has every button's,
    // however long a loaded machine takes.
    QElapsedTimer waited;
    waited.start();
    while (events.modifiers < 2 && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    std::printf("buttons %d modifiers %d\n", events.buttons, events.modifiers);
    XCloseDisplay(display);
    return 0;
}
