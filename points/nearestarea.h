// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>

#include <limits>

// How far `position` lies outside `rect` (0 inside), squared. A point's coordinates may be
// anything an int holds: the differences take 33 bits, and their squares more than 64.
double squaredDistance(QPoint position, const QRect &rect);

// The one of `items` whose area, as `areaOf` gives it, lies nearest `position`; where areas
// overlap, the first. Null when there are none.
template <typename Items, typename AreaOf>
const typename Items::value_type *nearestArea(const Items &items, QPoint position, AreaOf areaOf)
{
    const typename Items::value_type *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const auto &item : items) {
        const double distance = squaredDistance(position, areaOf(item));
        if (distance < nearestDistance) {
            nearest = &item;
            nearestDistance = distance;
        }
    }
    return nearest;
}
