// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <X11/Xlib.h>

// Whether a client of its own could grab `keycode` with exactly `modifiers` on the server at
// `display`: no other client holds that key.
inline bool keycodeIsFree(const QString &display, int keycode, unsigned modifiers = 0)
{
    Display *other = XOpenDisplay(display.toLatin1().constData());
    if (!other)
        return false;
    static int grabError;
    grabError = 0;
    const auto previous = XSetErrorHandler([](Display *, XErrorEvent *error) {
        grabError = error->error_code;
        return 0;
    });
    XGrabKey(other, keycode, modifiers, DefaultRootWindow(other), True, GrabModeAsync,
             GrabModeAsync);
    XSync(other, False);
    XSetErrorHandler(previous);
    XCloseDisplay(other);
    return grabError == 0;
}

// The keycode the server's keyboard map gives `keysym`.
inline int keycodeOf(const QString &display, KeySym keysym)
{
    Display *other = XOpenDisplay(display.toLatin1().constData());
    if (!other)
        return 0;
    const int keycode = XKeysymToKeycode(other, keysym);
    XCloseDisplay(other);
    return keycode;
}

inline bool keyIsFree(const QString &display, KeySym keysym, unsigned modifiers = 0)
{
    return keycodeIsFree(display, keycodeOf(display, keysym), modifiers);
}
