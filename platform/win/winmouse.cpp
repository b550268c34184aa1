#include "platform/mouse.h"

#include <windows.h>

namespace {

// USER32's absolute coordinates already span the primary monitor 0..65535, so the values pass
// through unchanged.
class WinMouse final : public Mouse
{
public:
    void moveAbsolute(int absX, int absY) override
    {
        mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, DWORD(absX), DWORD(absY), 0, 0);
    }
    void leftDown() override { mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0); }
    void leftUp() override { mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0); }
};

} // namespace

std::unique_ptr<Mouse> createSystemMouse(const ScreenArea &, std::string &)
{
    return std::make_unique<WinMouse>();
}
