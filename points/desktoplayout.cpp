// SPDX-License-Identifier: MIT
#include "desktoplayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far `position` lies outside `rect` (0 inside), squared. A point's coordinates may be
// anything an int holds: the differences take 33 bits, and their squares more than 64.
double squaredDistance(QPoint position, const QRect &rect)
{
    const long long x = position.x();
    const long long y = position.y();
    const double dx = double(std::max({rect.left() - x, 0LL, x - rect.right()}));
    const double dy = double(std::max({rect.top() - y, 0LL, y - rect.bottom()}));
    return dx * dx + dy * dy;
}

// Device pixels run from the monitor's corner in steps of `scale`; rounding to the nearest one
// makes the read-out's own rounding (device pixel / scale) give the same position back.
int deviceCoordinate(int position, int origin, int deviceOrigin, int deviceExtent, double scale)
{
    const long long offset =
        std::llround(double(position - static_cast<long long>(origin)) * scale);
    return int(deviceOrigin + std::clamp(offset, 0LL, deviceExtent - 1LL));
}

} // namespace

QRect DesktopLayout::Monitor::deviceArea() const
{
    return {deviceOrigin.value_or(geometry.topLeft()),
            QSize(int(std::max(std::llround(geometry.width() * scale), 1LL)),
                  int(std::max(std::llround(geometry.height() * scale), 1LL)))};
}

DesktopLayout::DesktopLayout(QVector<Monitor> monitors) : layout(std::move(monitors)) {}

QPoint DesktopLayout::devicePixel(QPoint position) const
{
    const Monitor *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const Monitor &monitor : layout) {
        const double distance = squaredDistance(position, monitor.geometry);
        if (distance < nearestDistance) {
            nearest = &monitor;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return position;
    const QRect &area = nearest->geometry;
    const QRect device = nearest->deviceArea();
    return {
        deviceCoordinate(position.x(), area.left(), device.left(), device.width(), nearest->scale),
        deviceCoordinate(position.y(), area.top(), device.top(), device.height(), nearest->scale)};
}
