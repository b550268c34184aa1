// SPDX-License-Identifier: MIT
// The floor of clicks under USER32: the input calls of the program's click, one SendInput of a
// press and a release that each carry the absolute position, in a bare loop.
//
//   winclicklimit X Y CLICKS

#include "platform/win/absolutecoordinate.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: winclicklimit X Y CLICKS\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]), clicks = std::atoi(argv[3]);
    for (int click = 0; click < clicks; ++click) {
        INPUT inputs[2]{};
        for (INPUT &input : inputs) {
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
            // Computed at every click, as the program's mouse does for the primary monitor.
            input.mi.dx = windowsAbsoluteCoordinate(x, 0, GetSystemMetrics(SM_CXSCREEN));
            input.mi.dy = windowsAbsoluteCoordinate(y, 0, GetSystemMetrics(SM_CYSCREEN));
        }
        inputs[0].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
        SendInput(2, inputs, sizeof(INPUT));
    }
    return 0;
}
