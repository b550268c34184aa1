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

// The one of `monitors` whose area, as `areaOf` gives it, lies nearest `position`; where areas
// overlap, the first.
template <typename AreaOf>
const DesktopLayout::Monitor *nearestMonitor(const QVector<DesktopLayout::Monitor> &monitors,
                                             QPoint position, AreaOf areaOf)
{
    const DesktopLayout::Monitor *nearest = nullptr;
    double nearestDistance = std::numeric_limits<double>::infinity();
    for (const DesktopLayout::Monitor &monitor : monitors) {
        const double distance = squaredDistance(position, areaOf(monitor));
        if (distance < nearestDistance) {
            nearest = &monitor;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QRect geometryOf(const DesktopLayout::Monitor &monitor)
{
    return monitor.geometry;
}

QRect deviceAreaOf(const DesktopLayout::Monitor &monitor)
{
    return monitor.deviceArea();
}

// The inverse of deviceCoordinate: rounded as the toolkit rounds a device position to its own.
int desktopCoordinate(int pixel, int origin, int deviceOrigin, int extent, double scale)
{
    const long long offset =
        std::llround(double(pixel - static_cast<long long>(deviceOrigin)) / scale);
    return int(origin + std::clamp(offset, 0LL, std::max(extent - 1, 0) * 1LL));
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
    const Monitor *nearest = nearestMonitor(layout, position, geometryOf);
    if (!nearest)
        return position;
    const QRect &area = nearest->geometry;
    const QRect device = nearest->deviceArea();
    return {
        deviceCoordinate(position.x(), area.left(), device.left(), device.width(), nearest->scale),
        deviceCoordinate(position.y(), area.top(), device.top(), device.height(), nearest->scale)};
}

QPoint DesktopLayout::desktopPosition(QPoint devicePixel) const
{
    const Monitor *nearest = nearestMonitor(layout, devicePixel, deviceAreaOf);
    if (!nearest)
        return devicePixel;
    const QRect &area = nearest->geometry;
    const QRect device = nearest->deviceArea();
    return {desktopCoordinate(devicePixel.x(), area.left(), device.left(), area.width(),
                              nearest->scale),
            desktopCoordinate(devicePixel.y(), area.top(), device.top(), area.height(),
                              nearest->scale)};
}

QRect DesktopLayout::deviceArea(QPoint position) const
{
    const Monitor *nearest = nearestMonitor(layout, position, geometryOf);
    return nearest ? nearest->deviceArea() : QRect();
}
