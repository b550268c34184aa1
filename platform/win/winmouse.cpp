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
        const MOUSEINPUT move = absoluteMove(x, y);
        mouse_event(move.dwFlags, DWORD(move.dx), DWORD(move.dy), 0, 0);
    }

    // The press and the release each carry the position: one that only follows a move is made
    // where the pointer is when it is taken from the queue, and under Wine a late echo of an
    // earlier move can have put the pointer back there.
    void clickAt(int x, int y) override
    {
        INPUT inputs[2]{};
        for (INPUT &input : inputs) {
            input.type = INPUT_MOUSE;
            input.mi = absoluteMove(x, y);
        }
        inputs[0].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
        SendInput(2, inputs, sizeof(INPUT));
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

    std::optional<Position> pointerPosition() override
    {
        POINT position;
        if (!GetCursorPos(&position))
            return std::nullopt;
        return Position{int(position.x), int(position.y)};
    }

private:
    static MOUSEINPUT absoluteMove(int x, int y)
    {
        MOUSEINPUT move{};
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        if (x >= 0 && x < width && y >= 0 && y < height) {
            move.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            move.dx = windowsAbsoluteCoordinate(x, 0, width);
            move.dy = windowsAbsoluteCoordinate(y, 0, height);
            return move;
        }
        move.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK;
        move.dx = windowsAbsoluteCoordinate(x, GetSystemMetrics(SM_XVIRTUALSCREEN),
                                            GetSystemMetrics(SM_CXVIRTUALSCREEN));
        move.dy = windowsAbsoluteCoordinate(y, GetSystemMetrics(SM_YVIRTUALSCREEN),
                                            GetSystemMetrics(SM_CYVIRTUALSCREEN));
        return move;
    }
};

} // namespace

std::unique_ptr<Mouse> createSystemMouse(std::string &)
{
    return std::make_unique<WinMouse>();
}
