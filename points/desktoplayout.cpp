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

long long deviceExtent(int extent, double scale)
{
    return std::max(std::llround(extent * scale), 1LL);
}

// Device pixels run from the monitor's corner in steps of `scale`; rounding to the nearest one
// makes the read-out's own rounding (device pixel / scale) give the same position back.
int deviceCoordinate(int position, int origin, int extent, double scale)
{
    const long long offset = std::llround((position - origin) * scale);
    return int(origin + std::clamp(offset, 0LL, deviceExtent(extent, scale) - 1));
}

} // namespace

DesktopLayout::DesktopLayout(QVector<Monitor> monitors) : layout(std::move(monitors)) {}

const DesktopLayout::Monitor *DesktopLayout::nearestMonitor(QPoint position) const
{
    const Monitor *nearest = nullptr;
    long long nearestDistance = std::numeric_limits<long long>::max();
    for (const Monitor &monitor : layout) {
        const long long distance = squaredDistance(position, monitor.geometry);
        if (distance < nearestDistance) {
            nearest = &monitor;
            nearestDistance = distance;
        }
    }
    return nearest;
}

QPoint DesktopLayout::devicePixel(QPoint position) const
{
    const Monitor *nearest = nearestMonitor(position);
    if (!nearest)
        return position;
    const QRect &area = nearest->geometry;
    return {deviceCoordinate(position.x(), area.left(), area.width(), nearest->scale),
            deviceCoordinate(position.y(), area.top(), area.height(), nearest->scale)};
}

QRect DesktopLayout::deviceArea(QPoint position) const
{
    const Monitor *nearest = nearestMonitor(position);
    if (!nearest)
        return {};
    const QRect &area = nearest->geometry;
    return {area.topLeft(), QSize(int(deviceExtent(area.width(), nearest->scale)),
                                  int(deviceExtent(area.height(), nearest->scale)))};
}
