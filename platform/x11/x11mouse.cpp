#include "platform/mouse.h"

#include "points/absolutescale.h"

#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <X11/extensions/XTest.h>

namespace {

// Sends input through XTest on a connection of its own, so click runs never share the
// toolkit's connection. Callers serialise the operations (one click at a time).
class X11Mouse final : public Mouse
{
public:
    X11Mouse(Display *display, const ScreenArea &primary) : display(display), primary(primary) {}
    ~X11Mouse() override { XCloseDisplay(display); }

    void moveAbsolute(int absX, int absY) override
    {
        XTestFakeMotionEvent(display, DefaultScreen(display),
                             primary.left + AbsoluteScale::toPixel(absX, primary.width),
                             primary.top + AbsoluteScale::toPixel(absY, primary.height),
                             CurrentTime);
        XFlush(display);
    }
    void leftDown() override { pressLeft(True); }
    void leftUp() override { pressLeft(False); }

private:
    void pressLeft(Bool down)
    {
        XTestFakeButtonEvent(display, Button1, down, CurrentTime);
        XFlush(display);
    }

    Display *display;
    ScreenArea primary;
};

} // namespace

std::unique_ptr<Mouse> createSystemMouse(const ScreenArea &primary, std::string &error)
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
    return std::make_unique<X11Mouse>(display, primary);
}
