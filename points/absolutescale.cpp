#include "absolutescale.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace AbsoluteScale {

int fromPixel(int pixel, int extent)
{
    const std::int64_t scaled = std::int64_t(pixel) * maximum / std::max(extent, 1) + 1;
    return int(std::clamp<std::int64_t>(scaled, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

int toPixel(int absolute, int extent)
{
    if (extent < 1)
        return 0;
    const std::int64_t pixel =
        (std::int64_t(absolute) * extent + (maximum + 1) / 2) / (maximum + 1);
    return int(std::clamp<std::int64_t>(pixel, 0, extent - 1));
}

} // namespace AbsoluteScale
