// SPDX-License-Identifier: MIT
#pragma once

#include "points/clickpoint.h"

#include <QRect>
#include <QString>

// The screen the tests scale their points by, unless a test names another.
inline const QRect testScreen(0, 0, 1920, 1080);

// A point with these values, its absolute coordinates scaled by `screen`.
inline ClickPoint point(int x, int y, int ms, const QString &note = QString(),
                        const QRect &screen = testScreen)
{
    ClickPoint p;
    p.setX(x, screen);
    p.setY(y, screen);
    p.ms = ms;
    p.note = note;
    return p;
}
