// SPDX-License-Identifier: MIT
#include "absolutecoordinate.h"

#include <algorithm>

// Clamps a pixel to its axis, then scales it to an absolute coordinate in integers, rounding up.
int windowsAbsoluteCoordinate(int pixel, int origin, int extent)
{
    if (extent < 1)
        return 1;
    const long long offset =
        std::clamp<long long>(pixel - static_cast<long long>(origin), 0, extent - 1);
    // With extent 1920, offset 1 gives (65536 + 1919) / 1920 = 35, and 35 * 1920 / 65536 truncates
    // back to 1.
    const long long coordinate = (offset * 65536 + extent - 1) / extent;
    return int(std::clamp<long long>(coordinate, 1, 65535));
}
