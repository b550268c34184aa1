// SPDX-License-Identifier: MIT
#include "handmotionjudge.h"

void HandMotionJudge::synthetic(int x, int y)
{
    anchorX = x;
    anchorY = y;
    travelX = travelY = 0;
}

bool HandMotionJudge::hand(int x, int y)
{
    const double dx = x - anchorX, dy = y - anchorY;
    anchorX = x;
    anchorY = y;
    return travelled(dx, dy);
}

bool HandMotionJudge::handAmongSynthetic(double dx, double dy, int x, int y)
{
    anchorX = x;
    anchorY = y;
    return travelled(dx, dy);
}

bool HandMotionJudge::travelled(double dx, double dy)
{
    travelX += dx;
    travelY += dy;
    if (moved || travelX * travelX + travelY * travelY <= double(limit) * limit)
        return false;
    moved = true;
    return true;
}
