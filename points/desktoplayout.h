#pragma once

#include <QPoint>
#include <QRect>
#include <QVector>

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
    };

    DesktopLayout() = default; // no monitors known: positions pass through unchanged
    explicit DesktopLayout(QVector<Monitor> monitors);

    // The device pixel under `position`. A position on no monitor goes to the nearest pixel of
    // the nearest monitor; where monitors overlap, the first in the list wins.
    QPoint devicePixel(QPoint position) const;
    // The device pixels of the monitor whose pixel devicePixel() gives for `position`; an empty
    // rectangle when no monitors are known.
    QRect deviceArea(QPoint position) const;

    const QVector<Monitor> &monitors() const { return layout; }

private:
    const Monitor *nearestMonitor(QPoint position) const;

    QVector<Monitor> layout;
};
