#include "desktoplayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// How far `position` lies outside `rect` (0 inside), squared.
long long squaredDistance(QPoint position, const QRect &rect)
{
    const long long dx = std::max({rect.left() - position.x(), 0, position.x() - rect.right()});
    const long long dy = std::max({rect.top() - position.y(), 0, position.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

// Device pixels run from the monitor's corner in steps of `scale`; rounding to the nearest one
// makes the read-out's own rounding (device pixel / scale) give the same position back.
int deviceCoordinate(int position, int origin, int extent, double scale)
{
    const long long offset = std::llround((position - origin) * scale);
    const long long deviceExtent = std::max(std::llround(extent * scale), 1LL);
    return int(origin + std::clamp(offset, 0LL, deviceExtent - 1));
}

// The device pixels a monitor covers.
QRect deviceArea(const DesktopLayout::Monitor &monitor)
{
    const QRect &area = monitor.geometry;
    const auto extent = [&](int length) {
        return int(std::max(std::llround(length * monitor.scale), 1LL));
    };
    return {area.topLeft(), QSize(extent(area.width()), extent(area.height()))};
}

// The one of `monitors` whose area, as `areaOf` gives it, lies nearest `position`; where areas
// overlap, the first.
template <typename AreaOf>
const DesktopLayout::Monitor *nearestMonitor(const QVector<DesktopLayout::Monitor> &monitors,
                                             QPoint position, AreaOf areaOf)
{
    const DesktopLayout::Monitor *nearest = nullptr;
    long long nearestDistance = std::numeric_limits<long long>::max();
    for (const DesktopLayout::Monitor &monitor : monitors) {
        const long long distance = squaredDistance(position, areaOf(monitor));
        if (distance < nearestDistance) {
            nearest = &monitor;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// The inverse of deviceCoordinate: rounded as the toolkit rounds a device position to its own.
int desktopCoordinate(int pixel, int origin, int extent, double scale)
{
    const long long offset = std::llround((pixel - origin) / scale);
    return int(origin + std::clamp(offset, 0LL, std::max(extent - 1, 0) * 1LL));
}

} // namespace

DesktopLayout::DesktopLayout(QVector<Monitor> monitors) : layout(std::move(monitors)) {}

QPoint DesktopLayout::devicePixel(QPoint position) const
{
    const Monitor *nearest =
        nearestMonitor(layout, position, [](const Monitor &monitor) { return monitor.geometry; });
    if (!nearest)
        return position;
    const QRect &area = nearest->geometry;
    return {deviceCoordinate(position.x(), area.left(), area.width(), nearest->scale),
            deviceCoordinate(position.y(), area.top(), area.height(), nearest->scale)};
}

QPoint DesktopLayout::desktopPosition(QPoint devicePixel) const
{
    const Monitor *nearest = nearestMonitor(layout, devicePixel, deviceArea);
    if (!nearest)
        return devicePixel;
    const QRect &area = nearest->geometry;
    return {desktopCoordinate(devicePixel.x(), area.left(), area.width(), nearest->scale),
            desktopCoordinate(devicePixel.y(), area.top(), area.height(), nearest->scale)};
}
