// SPDX-License-Identifier: MIT
#include "handmotionjudge.h"

void HandMotionJudge::synthetic(int x, int y)
{
    anchorX = x;
    anchorY = y;
}

bool HandMotionJudge::hand(int x, int y)
{
    const long long dx = x - anchorX;
    const long long dy = y - anchorY;
    if (moved || dx * dx + dy * dy <= static_cast<long long>(limit) * limit)
        return false;
    moved = true;
    return true;
}
