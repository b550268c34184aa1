// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>

#include <optional>

// The monitors of the desktop as the windowing toolkit describes them, and where a position in
// the toolkit's desktop coordinates (what the cursor read-out shows) lies in the device pixels
// that synthetic input addresses.
//
// A scaled monitor keeps its top-left corner in both spaces and spans its logical size times
// its scale in device pixels; this is how Qt lays out scaled screens.
class DesktopLayout
{
public:
    struct Monitor
    {
        QRect geometry;   // in desktop coordinates
        double scale = 1; // device pixels per desktop coordinate
        // Where its device pixels begin, when not at the geometry's top-left corner: a Wayland
        // compositor's outputs have no device space in common, and a mouse there may lay them
        // out apart, so that a scaled output's pixels do not overlap its neighbour's.
        std::optional<QPoint> deviceOrigin = std::nullopt;

        // Its device pixels.
        QRect deviceArea() const;
    };

    DesktopLayout() = default; // no monitors known: positions pass through unchanged
    explicit DesktopLayout(QVector<Monitor> monitors);

    // The device pixel under `position`. A position on no monitor goes to the nearest pixel of
    // the nearest monitor; where monitors overlap, the first in the list wins.
    QPoint devicePixel(QPoint position) const;
    // The position a device pixel stands for, the way back: on monitors of scale 1 or more,
    // desktopPosition(devicePixel(p)) is p. A pixel on no monitor goes to the nearest position
    // of the nearest monitor.
    QPoint desktopPosition(QPoint devicePixel) const;
    // The device pixels of the monitor whose pixel devicePixel() gives for `position`; an empty
    // rectangle when no monitors are known.
    QRect deviceArea(QPoint position) const;

    const QVector<Monitor> &monitors() const { return layout; }

private:
    QVector<Monitor> layout;
};
