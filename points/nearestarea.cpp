// SPDX-License-Identifier: MIT
#include "nearestarea.h"

#include <algorithm>

// On each axis the gap is the overshoot past the nearer edge or 0, so x 12 against left 0, right 9
// gives 3, squared 9.
double squaredDistance(QPoint position, const QRect &rect)
{
    const long long x = position.x();
    const long long y = position.y();
    const double dx = double(std::max({rect.left() - x, 0LL, x - rect.right()}));
    const double dy = double(std::max({rect.top() - y, 0LL, y - rect.bottom()}));
    return dx * dx + dy * dy;
}
