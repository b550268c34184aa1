// SPDX-License-Identifier: MIT
#include "platform/mouse.h"
#include "platform/wayland/waylandmice.h"

#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <X11/extensions/XTest.h>

namespace {

// Sends input through XTest on a connection of its own, so click runs never share the
// toolkit's connection. Callers serialise the operations (one click at a time).
class X11Mouse final : public Mouse
{
public:
    X11Mouse(Display *display, std::string notice) : display(display), note(std::move(notice)) {}
    ~X11Mouse() override { XCloseDisplay(display); }

    void moveTo(int x, int y) override
    {
        move(x, y);
        XSync(display, False);
    }
    void press(MouseButton button) override { sendButton(button, True); }
    void release(MouseButton button) override { sendButton(button, False); }
    // The server carries out a client's requests in order: the three go out together, and one
    // round trip returns once the server has carried them out. A flush alone would return as soon
    // as the kernel took them, and behind a busy server thousands of clicks could then wait in
    // the connection, still to come after a Stop.
    void clickAt(int x, int y) override
    {
        move(x, y);
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        XSync(display, False);
    }
    std::optional<Position> pointerPosition() override
    {
        Window root, child;
        int rootX, rootY, windowX, windowY;
        unsigned int buttons;
        if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY,
                           &windowX, &windowY, &buttons))
            return std::nullopt; // on another screen of the display
        return Position{rootX, rootY};
    }
    std::string notice() const override { return note; }

private:
    void move(int x, int y)
    {
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
    }
    void sendButton(MouseButton button, Bool down)
    {
        XTestFakeButtonEvent(display, buttonNumber(button), down, CurrentTime);
        XSync(display, False);
    }
    static unsigned int buttonNumber(MouseButton button)
    {
        switch (button) {
        case MouseButton::Right:
            return Button3;
        case MouseButton::Middle:
            return Button2;
        case MouseButton::Left:
            break;
        }
        return Button1;
    }

    Display *display;
    std::string note;
};

} // namespace

std::unique_ptr<Mouse> createXTestMouse(std::string &error, const std::string &notice)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the X display";
        return nullptr;
    }
    int eventBase, errorBase, major, minor;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        error = "the X server has no XTest extension";
        return nullptr;
    }
    return std::make_unique<X11Mouse>(display, notice);
}
