// SPDX-License-Identifier: MIT
#include "handmotionjudge.h"

// Sums the hand's signed displacement over successive events and fires once when that sum leaves a
// circle. Synthetic moves shift the anchor that hand() measures from, but clear the sum only once
// the hand has rested.
void HandMotionJudge::synthetic(int x, int y, std::uint32_t time)
{
    anchorX = x;
    anchorY = y;
    // Unsigned subtraction survives the clock's wrap: handTime 4294967290 and time 100 give 106
    // ms.
    if (!handSeen || std::uint32_t(time - handTime) >= rest)
        travelX = travelY = 0;
}

bool HandMotionJudge::hand(int x, int y, std::uint32_t time)
{
    const double dx = x - anchorX, dy = y - anchorY;
    anchorX = x;
    anchorY = y;
    return travelled(dx, dy, time);
}

bool HandMotionJudge::handAmongSynthetic(double dx, double dy, int x, int y,
                                         std::uint32_t syntheticTime, std::uint32_t time)
{
    synthetic(x, y, syntheticTime);
    return travelled(dx, dy, time);
}

bool HandMotionJudge::travelled(double dx, double dy, std::uint32_t time)
{
    handSeen = true;
    handTime = time;
    travelX += dx;
    travelY += dy;
    // Strict comparison of squares: (8, 0) gives 64 and does not fire, (6, 6) gives 72 and does.
    if (moved || travelX * travelX + travelY * travelY <= double(limit) * limit)
        return false;
    moved = true;
    return true;
}
