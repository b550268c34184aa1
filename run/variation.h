// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>

#include <chrono>
#include <cstdint>

// The pseudo-random numbers of a run's variation. The same seed gives the same numbers on every
// system and with every compiler, which the standard library's distributions do not promise.
class RandomSource
{
public:
    explicit RandomSource(std::uint64_t seed) : state(seed) {}

    std::uint64_t next();
    // Each whole number from `low` to `high` (inclusive) equally likely.
    std::int64_t uniform(std::int64_t low, std::int64_t high);

private:
    std::uint64_t state;
};

// A seed for a run that was given none.
std::uint64_t freshSeed();

// A delay of `ms` milliseconds varied uniformly within ± `jitterMs`, to the microsecond, and
// never below 0.
std::chrono::microseconds variedDelay(int ms, int jitterMs, RandomSource &random);

// One of the pixels within `radius` of `pixel` (a disc), each equally likely, then brought
// inside `area` unless that is empty.
QPoint variedPixel(QPoint pixel, int radius, const QRect &area, RandomSource &random);
