// SPDX-License-Identifier: MIT
#include "virtualpointermapping.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Layout units are cut into this many steps; 256 is also the resolution of the surface
// coordinates a client receives.
constexpr int stepsPerUnit = 256;

// Zero inside the rectangle. QRect's right() and bottom() are the last pixels inside: for a width
// of 100 from 0, right() is 99, so x = 102 is 3 away and adds 9. The squares are taken in long
// long because they could overflow an int.
long long squaredDistance(QPoint position, const QRect &rect)
{
    const long long dx = std::max({rect.left() - position.x(), 0, position.x() - rect.right()});
    const long long dy = std::max({rect.top() - position.y(), 0, position.y() - rect.bottom()});
    return dx * dx + dy * dy;
}

// The layout coordinate of the middle of device pixel `pixel` on a monitor at `origin` whose
// device pixels begin at `deviceOrigin`.
double layoutCoordinate(int pixel, int origin, int deviceOrigin, int deviceExtent, double scale)
{
    // A pixel beyond the monitor is held to its nearest edge. With origin 1000, deviceOrigin 2000
    // and scale 2, pixel 2003 has offset 3 and gives 1000 + 3.5 / 2 = 1001.75.
    const int offset = std::clamp(pixel - deviceOrigin, 0, deviceExtent - 1);
    return origin + (offset + 0.5) / scale;
}

std::uint32_t steps(double from, double to, int extent)
{
    // From 0 to 1001.75 makes 256448 steps. Clamping comes before the cast, where a negative value
    // would wrap to a huge one.
    const long long value = std::llround((to - from) * stepsPerUnit);
    return std::uint32_t(std::clamp(value, 0LL, (long long)extent * stepsPerUnit));
}

} // namespace

AbsoluteMotion absoluteMotion(const DesktopLayout &outputs, QPoint devicePixel)
{
    const DesktopLayout::Monitor *nearest = nullptr;
    long long nearestDistance = std::numeric_limits<long long>::max();
    QRect box;
    for (const DesktopLayout::Monitor &output : outputs.monitors()) {
        box = box.united(output.geometry);
        const long long distance = squaredDistance(devicePixel, output.deviceArea());
        // The strict comparison keeps the first of two equally near monitors.
        if (distance < nearestDistance) {
            nearest = &output;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return {};
    const QRect &area = nearest->geometry;
    const QRect device = nearest->deviceArea();
    const double x = layoutCoordinate(devicePixel.x(), area.left(), device.left(), device.width(),
                                      nearest->scale);
    const double y = layoutCoordinate(devicePixel.y(), area.top(), device.top(), device.height(),
                                      nearest->scale);
    return {steps(box.left(), x, box.width()), steps(box.top(), y, box.height()),
            std::uint32_t(box.width()) * stepsPerUnit, std::uint32_t(box.height()) * stepsPerUnit};
}

DesktopLayout separateDevicePixels(QVector<DesktopLayout::Monitor> outputs)
{
    double largest = 1;
    for (const DesktopLayout::Monitor &output : outputs)
        largest = std::max(largest, output.scale);
    // The subtraction keeps rounding noise in a scale, such as 2.0000000001, from being raised to
    // 3.
    const int spread = int(std::ceil(largest - 1e-9));
    // One factor for the whole layout keeps neighbours apart: at scale 1.5 the spread is 2, so a
    // monitor at x = 1920 begins at device pixel 3840, past the 2880 that a 1920 unit wide one at
    // 0 needs.
    for (DesktopLayout::Monitor &output : outputs)
        output.deviceOrigin = output.geometry.topLeft() * spread;
    return DesktopLayout(outputs);
}
