// SPDX-License-Identifier: MIT
#pragma once

#include "points/clickpoint.h"

#include <QMetaType>
#include <QtTest>

// Lets a ClickPoint travel in a QVariant, as a test's data columns need, and be printed field by
// field when a comparison fails.
Q_DECLARE_METATYPE(ClickPoint)

// Lets QCOMPARE show the points it compares.
inline char *toString(const ClickPoint &point)
{
    // The array is newly allocated; whoever asks for it frees it with delete[].
    return QTest::toString(QStringLiteral("{x %1, y %2, absX %3, absY %4, ms %5, note \"%6\"}")
                               .arg(point.x)
                               .arg(point.y)
                               .arg(point.absX)
                               .arg(point.absY)
                               .arg(point.ms)
                               .arg(point.note));
}
