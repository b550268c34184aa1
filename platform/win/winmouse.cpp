// SPDX-License-Identifier: MIT
#include "platform/mouse.h"

#include "absolutecoordinate.h"

#include <windows.h>

namespace {

// USER32's absolute moves span the primary monitor, or with MOUSEEVENTF_VIRTUALDESK the whole
// virtual screen. Points on the primary monitor use the first form; the layout is read at every
// move, so monitors plugged in or out are followed.
class WinMouse final : public Mouse
{
public:
    void moveTo(int x, int y) override
    {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        if (x >= 0 && x < width && y >= 0 && y < height) {
            mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE,
                        DWORD(windowsAbsoluteCoordinate(x, 0, width)),
                        DWORD(windowsAbsoluteCoordinate(y, 0, height)), 0, 0);
            return;
        }
        mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK,
                    DWORD(windowsAbsoluteCoordinate(x, GetSystemMetrics(SM_XVIRTUALSCREEN),
                                                    GetSystemMetrics(SM_CXVIRTUALSCREEN))),
                    DWORD(windowsAbsoluteCoordinate(y, GetSystemMetrics(SM_YVIRTUALSCREEN),
                                                    GetSystemMetrics(SM_CYVIRTUALSCREEN))),
                    0, 0);
    }
    void press(MouseButton button) override
    {
        mouse_event(button == MouseButton::Right    ? MOUSEEVENTF_RIGHTDOWN
                    : button == MouseButton::Middle ? MOUSEEVENTF_MIDDLEDOWN
                                                    : MOUSEEVENTF_LEFTDOWN,
                    0, 0, 0, 0);
    }
    void release(MouseButton button) override
    {
        mouse_event(button == MouseButton::Right    ? MOUSEEVENTF_RIGHTUP
                    : button == MouseButton::Middle ? MOUSEEVENTF_MIDDLEUP
                                                    : MOUSEEVENTF_LEFTUP,
                    0, 0, 0, 0);
    }
};

} // namespace

std::unique_ptr<Mouse> createSystemMouse(std::string &)
{
    return std::make_unique<WinMouse>();
}
