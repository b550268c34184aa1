// SPDX-License-Identifier: MIT
#include "absolutescale.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace AbsoluteScale {

// Scales a pixel to the absolute space: pixel 960 of 1920 gives 32767.5, truncated to 32767, plus
// 1, so 32768.
int fromPixel(int pixel, int extent)
{
    const std::int64_t scaled = std::int64_t(pixel) * maximum / std::max(extent, 1) + 1;
    return int(std::clamp<std::int64_t>(scaled, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

} // namespace AbsoluteScale
