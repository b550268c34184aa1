// SPDX-License-Identifier: MIT
#include "desktoplayout.h"

#include "nearestarea.h"

#include <algorithm>
#include <cmath>

namespace {

// Device pixels run from the monitor's corner in steps of `scale`; rounding to the nearest one
// makes the read-out's own rounding (device pixel / scale) give the same position back.
int deviceCoordinate(int position, int origin, int deviceOrigin, int deviceExtent, double scale)
{
    // The difference is formed in 64 bits, so far apart coordinates cannot overflow. With origin
    // 1920, device origin 2880 and scale 1.5, position 1930 is 10 in, which gives offset 15 and
    // pixel 2895.
    const long long offset =
        std::llround(double(position - static_cast<long long>(origin)) * scale);
    // A position outside the monitor lands on its edge pixel. The upper bound is never below 0, as
    // deviceArea() makes each side at least 1 long.
    return int(deviceOrigin + std::clamp(offset, 0LL, deviceExtent - 1LL));
}

// Lets nearestArea search in desktop positions; deviceAreaOf does the same for device pixels.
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
    // Pixel 2895 from the device origin 2880 is 15 in, and at scale 1.5 gives 10, so position 1930
    // for origin 1920.
    const long long offset =
        std::llround(double(pixel - static_cast<long long>(deviceOrigin)) / scale);
    // An empty geometry would put the upper bound below 0, for which std::clamp is undefined; the
    // max keeps it at 0.
    return int(origin + std::clamp(offset, 0LL, std::max(extent - 1, 0) * 1LL));
}

} // namespace

QRect DesktopLayout::Monitor::deviceArea() const
{
    // Without a device origin the desktop corner is used as it stands, unscaled. Sizes round half
    // up, so 1366 x 768 at 1.25 gives 1708 x 960, and a side never falls below 1.
    return {deviceOrigin.value_or(geometry.topLeft()),
            QSize(int(std::max(std::llround(geometry.width() * scale), 1LL)),
                  int(std::max(std::llround(geometry.height() * scale), 1LL)))};
}

DesktopLayout::DesktopLayout(QVector<Monitor> monitors) : layout(std::move(monitors)) {}

QPoint DesktopLayout::devicePixel(QPoint position) const
{
    const Monitor *nearest = nearestArea(layout, position, geometryOf);
    // With no monitor to scale by, the position is returned unchanged.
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
    // The search goes by device areas because the input is in device pixels; the desktop geometry
    // of a scaled monitor covers other numbers and could pick the wrong one.
    const Monitor *nearest = nearestArea(layout, devicePixel, deviceAreaOf);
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
    const Monitor *nearest = nearestArea(layout, position, geometryOf);
    // The empty rectangle has width and height 0, which AbsoluteScale::fromPixel counts as an
    // extent of 1.
    return nearest ? nearest->deviceArea() : QRect();
}
