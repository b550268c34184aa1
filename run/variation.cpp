// SPDX-License-Identifier: MIT
#include "variation.h"

#include <algorithm>
#include <climits>
#include <random>

std::uint64_t RandomSource::next()
{
    // SplitMix64: small, fast, and good enough to scatter clicks.
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::int64_t RandomSource::uniform(std::int64_t low, std::int64_t high)
{
    const std::uint64_t range = std::uint64_t(high) - std::uint64_t(low) + 1;
    // Numbers from the incomplete last block of `range` would favour the small results.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    std::uint64_t value;
    do
        value = next();
    while (value >= limit);
    return low + std::int64_t(value % range);
}

std::uint64_t freshSeed()
{
    std::random_device device;
    return (std::uint64_t(device()) << 32) ^ device();
}

std::chrono::microseconds variedDelay(int ms, int jitterMs, RandomSource &random)
{
    const std::int64_t base = std::int64_t(std::max(ms, 0)) * 1000;
    const std::int64_t spread = std::int64_t(jitterMs) * 1000;
    return std::chrono::microseconds(
        std::max<std::int64_t>(random.uniform(base - spread, base + spread), 0));
}

QPoint variedPixel(QPoint pixel, int radius, const QRect &area, RandomSource &random)
{
    std::int64_t dx, dy;
    do {
        dx = random.uniform(-radius, radius);
        dy = random.uniform(-radius, radius);
    } while (dx * dx + dy * dy > std::int64_t(radius) * radius);
    std::int64_t x = pixel.x() + dx;
    std::int64_t y = pixel.y() + dy;
    if (!area.isEmpty()) {
        x = std::clamp<std::int64_t>(x, area.left(), area.right());
        y = std::clamp<std::int64_t>(y, area.top(), area.bottom());
    }
    // A point far out on an unknown desktop must not wrap around.
    return {int(std::clamp<std::int64_t>(x, INT_MIN, INT_MAX)),
            int(std::clamp<std::int64_t>(y, INT_MIN, INT_MAX))};
}
