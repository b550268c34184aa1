// SPDX-License-Identifier: MIT
#include "points/desktoplayout.h"

#include <QtTest>

#include <limits>

// Checks how DesktopLayout turns a desktop position into a device pixel and into the device area
// of a monitor. Each _data method fills the rows that the test of the same name then fetches. A
// monitor's geometry has its corner in device pixels but its size in scaled positions, so the
// expected values scale only the offset from the corner. Two tests compare with fixed tables,
// while the third goes the other way through readOut() and checks that the two directions agree.
Q_DECLARE_METATYPE(DesktopLayout)
Q_DECLARE_METATYPE(DesktopLayout::Monitor)

namespace {

using Monitor = DesktopLayout::Monitor;

// Where the toolkit's read-out puts device pixel `pixel` of `monitor`: the offset from the
// corner divided by the scale, rounded.
QPoint readOut(QPoint pixel, const Monitor &monitor)
{
    // The corner is the same in both spaces, so it is taken off before the division and put back
    // unscaled.
    const QPoint corner = monitor.geometry.topLeft();
    // At scale 2 with a corner at 1280, pixel 1283 is offset 3, which gives 1.5, rounds to 2 and
    // reads as 1282.
    return corner + QPoint(qRound((pixel.x() - corner.x()) / monitor.scale),
                           qRound((pixel.y() - corner.y()) / monitor.scale));
}

} // namespace

class TestDesktopLayout : public QObject
{
    Q_OBJECT

private slots:
    void devicePixel_data();
    void devicePixel();
    void everyReadOutPositionIsClickedWhereItWasRead_data();
    void everyReadOutPositionIsClickedWhereItWasRead();
    void deviceAreaIsTheNearestMonitorsPixels_data();
    void deviceAreaIsTheNearestMonitorsPixels();
};

// The expected pixel lies on the monitor nearest to the position, held to that monitor's edges on
// each axis separately.
void TestDesktopLayout::devicePixel_data()
{
    QTest::addColumn<DesktopLayout>("layout");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QPoint>("pixel");

    QTest::newRow("no monitors: unchanged") << DesktopLayout() << QPoint(-5, 7) << QPoint(-5, 7);

    const DesktopLayout single({{QRect(0, 0, 1920, 1080), 1}});
    QTest::newRow("one monitor") << single << QPoint(500, 500) << QPoint(500, 500);
    QTest::newRow("one monitor, corner") << single << QPoint(1919, 1079) << QPoint(1919, 1079);
    QTest::newRow("beyond the right edge") << single << QPoint(5000, 500) << QPoint(1919, 500);
    QTest::newRow("above and left") << single << QPoint(-10, -3) << QPoint(0, 0);
    // A point's coordinates may be any 32-bit number a user types.
    constexpr int smallest = std::numeric_limits<int>::min();
    constexpr int largest = std::numeric_limits<int>::max();
    QTest::newRow("smallest int") << single << QPoint(smallest, smallest) << QPoint(0, 0);
    QTest::newRow("largest int") << single << QPoint(largest, largest) << QPoint(1919, 1079);
    // The 800 x 600 positions at 1.5 cover 1200 x 900 device pixels, so the last row is 200 + 899.
    // The smallest int less the corner's 100 no longer fits in an int, yet the result must still
    // be the left edge.
    const DesktopLayout offCorner({{QRect(100, 200, 800, 600), 1.5}});
    QTest::newRow("smallest int, monitor off the corner")
        << offCorner << QPoint(smallest, largest) << QPoint(100, 200 + 899);

    // A 3840 x 2160 monitor at 2, 1.5, 1.25: the toolkit shows it as 1920 x 1080 and so on.
    for (const double scale : {2.0, 1.5, 1.25}) {
        // These scales divide 3840 and 2160 exactly, so the monitor's device size comes back
        // without a rounding error.
        const QSize logical(qRound(3840 / scale), qRound(2160 / scale));
        const DesktopLayout scaled({{QRect(QPoint(0, 0), logical), scale}});
        QTest::addRow("scale %g, middle", scale)
            << scaled << QPoint(1000, 700) << QPoint(qRound(1000 * scale), qRound(700 * scale));
        // The last position need not reach the last pixel: at 2 it is 1919 * 2 = 3838, while at
        // 1.25 it is 3071 * 1.25 = 3838.75, rounded to 3839.
        QTest::addRow("scale %g, far corner", scale)
            << scaled << QPoint(logical.width() - 1, logical.height() - 1)
            << QPoint(qRound((logical.width() - 1) * scale),
                      qRound((logical.height() - 1) * scale));
        // Limiting happens in device pixels, after scaling. Limiting the position first would stop
        // at 3838 for scale 2.
        QTest::addRow("scale %g, beyond the corner", scale)
            << scaled << QPoint(99999, 99999) << QPoint(3839, 2159);
    }

    // The primary (first) on the right of a smaller monitor: L 1280x1024+0+0, R 1920x1080+1280+0.
    const DesktopLayout rightPrimary(
        {{QRect(1280, 0, 1920, 1080), 1}, {QRect(0, 0, 1280, 1024), 1}});
    QTest::newRow("primary on the right") << rightPrimary << QPoint(1500, 500) << QPoint(1500, 500);
    QTest::newRow("monitor left of the primary")
        << rightPrimary << QPoint(100, 100) << QPoint(100, 100);
    // The position is 37 rows below the left monitor's last row, 1023, but 1180 columns from the
    // primary, so only y moves.
    QTest::newRow("dead space under the shorter monitor")
        << rightPrimary << QPoint(100, 1060) << QPoint(100, 1023);
    QTest::newRow("right of everything") << rightPrimary << QPoint(4000, 20) << QPoint(3199, 20);

    // The same at 200 %: each monitor keeps its corner and halves its size in the toolkit.
    const DesktopLayout rightPrimaryScaled(
        {{QRect(1280, 0, 960, 540), 2}, {QRect(0, 0, 640, 512), 2}});
    // The offset from the primary's corner is 220, doubled to 440, and 1280 + 440 = 1720.
    QTest::newRow("scaled, primary on the right")
        << rightPrimaryScaled << QPoint(1500, 500) << QPoint(1720, 1000);
    QTest::newRow("scaled, left monitor")
        << rightPrimaryScaled << QPoint(100, 100) << QPoint(200, 200);
    // Between the left monitor's logical right edge (639) and the primary (1280): nearest wins.
    QTest::newRow("scaled, gap nearer the left monitor")
        << rightPrimaryScaled << QPoint(700, 10) << QPoint(1279, 20);
    // Here the primary is 80 positions away and the left monitor 561. In the row before, 700 is 61
    // from the left monitor, and its doubled offset of 1400 is cut to 1279.
    QTest::newRow("scaled, gap nearer the primary")
        << rightPrimaryScaled << QPoint(1200, 10) << QPoint(1280, 20);

    // A monitor above the primary, and one to its left with its own scale.
    const DesktopLayout stacked({{QRect(0, 0, 1920, 1080), 1},
                                 {QRect(0, -1440, 2560, 1440), 1},
                                 {QRect(-1536, 0, 1536, 864), 1.25}});
    QTest::newRow("above the primary") << stacked << QPoint(2000, -1) << QPoint(2000, -1);
    QTest::newRow("above, top-left corner") << stacked << QPoint(0, -1440) << QPoint(0, -1440);
    // The offset is -1000 + 1536 = 536, and 536 * 1.25 = 670.
    QTest::newRow("left at 1.25") << stacked << QPoint(-1000, 100) << QPoint(-1536 + 670, 125);
    QTest::newRow("left at 1.25, its far corner")
        << stacked << QPoint(-1, 863) << QPoint(-1536 + 1919, 1079);
    // The left monitor ends 1137 rows above this position. The primary is 700 columns and 921 rows
    // away, about 1157 in a straight line, so the left one is nearer by a little.
    QTest::newRow("left at 1.25, below it")
        << stacked << QPoint(-700, 2000) << QPoint(-1536 + 1045, 1079);
}

void TestDesktopLayout::devicePixel()
{
    QFETCH(DesktopLayout, layout);
    QFETCH(QPoint, position);
    QFETCH(QPoint, pixel);
    QCOMPARE(layout.devicePixel(position), pixel);
}

// The corner is off the origin, with a negative y, so scaling a whole coordinate in place of its
// offset would show. The width 1366 does not divide evenly by most of the scales, which brings in
// rounded sizes.
void TestDesktopLayout::everyReadOutPositionIsClickedWhereItWasRead_data()
{
    QTest::addColumn<Monitor>("monitor");
    for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
        for (const QSize device : {QSize(1366, 768), QSize(2560, 1440), QSize(3840, 2160)}) {
            const QRect geometry(1280, -200, qRound(device.width() / scale),
                                 qRound(device.height() / scale));
            QTest::addRow("%dx%d at %g", device.width(), device.height(), scale)
                << Monitor{geometry, scale};
        }
    }
}

// Every device pixel the pointer can rest on reads as a position that is clicked on a pixel
// which reads the same, no more than half a position away: the spot the user pointed at.
void TestDesktopLayout::everyReadOutPositionIsClickedWhereItWasRead()
{
    QFETCH(Monitor, monitor);
    const DesktopLayout layout({monitor});
    const QPoint corner = monitor.geometry.topLeft();
    // The device size is worked out from the rounded geometry, as that is all the layout is given.
    // It can differ from the row's name: 1366 at 3 is 455 positions, which make 1365 pixels.
    const int deviceWidth = qRound(monitor.geometry.width() * monitor.scale);
    const int deviceHeight = qRound(monitor.geometry.height() * monitor.scale);
    // One diagonal walk that wraps on the shorter side visits each column and each row at least
    // once. The read-out treats x and y separately, so not every pair is needed.
    for (int i = 0; i < std::max(deviceWidth, deviceHeight); ++i) {
        const QPoint pointed = corner + QPoint(i % deviceWidth, i % deviceHeight);
        const QPoint position = readOut(pointed, monitor);
        // Rounding up can pass the last position: at scale 2 and 2560 pixels, offset 2559 gives
        // 1279.5, which rounds to 1280, one beyond the last offset of 1279.
        if (!monitor.geometry.contains(position))
            continue; // the toolkit would give this pixel to no screen
        const QPoint clicked = layout.devicePixel(position);
        // The extra 0.5 allows for rounding to a whole pixel. At scale 2 the limit is 1.5, so a
        // neighbouring pixel passes and one two away fails.
        if (readOut(clicked, monitor) != position ||
            std::abs(clicked.x() - pointed.x()) > monitor.scale / 2 + 0.5 ||
            std::abs(clicked.y() - pointed.y()) > monitor.scale / 2 + 0.5)
            QFAIL(qPrintable(QStringLiteral("pointed at (%1, %2), read (%3, %4), clicked (%5, %6)")
                                 .arg(pointed.x())
                                 .arg(pointed.y())
                                 .arg(position.x())
                                 .arg(position.y())
                                 .arg(clicked.x())
                                 .arg(clicked.y())));
    }
}

void TestDesktopLayout::deviceAreaIsTheNearestMonitorsPixels_data()
{
    QTest::addColumn<DesktopLayout>("layout");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QRect>("area");

    // The first monitor ends at column 1919, so x = 1920 already belongs to the second.
    const DesktopLayout twoMonitors(
        {{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1280, 1024), 1}});
    QTest::newRow("no monitors: none") << DesktopLayout() << QPoint(5, 5) << QRect();
    QTest::newRow("first") << twoMonitors << QPoint(100, 100) << QRect(0, 0, 1920, 1080);
    QTest::newRow("second") << twoMonitors << QPoint(1920, 5) << QRect(1920, 0, 1280, 1024);
    // This is 37 rows below the second monitor but 81 columns right of the first, so the second is
    // nearer.
    QTest::newRow("beside the shorter one")
        << twoMonitors << QPoint(2000, 1060) << QRect(1920, 0, 1280, 1024);
    QTest::newRow("scaled 2: twice the pixels")
        << DesktopLayout({{QRect(0, 0, 960, 540), 2}}) << QPoint(10, 10) << QRect(0, 0, 1920, 1080);
    // The size grows to 1280 * 1.5 = 1920 by 720 * 1.5 = 1080, while the corner stays at 1920.
    QTest::newRow("scaled 1.5 beside")
        << DesktopLayout({{QRect(0, 0, 1920, 1080), 1}, {QRect(1920, 0, 1280, 720), 1.5}})
        << QPoint(1930, 10) << QRect(1920, 0, 1920, 1080);
}

void TestDesktopLayout::deviceAreaIsTheNearestMonitorsPixels()
{
    QFETCH(DesktopLayout, layout);
    QFETCH(QPoint, position);
    QFETCH(QRect, area);
    QCOMPARE(layout.deviceArea(position), area);
    // Ties the two conversions together: both must choose the same monitor for a position. Without
    // monitors the area is empty and can contain no pixel, so that row skips the check.
    if (!area.isEmpty())
        QVERIFY(area.contains(layout.devicePixel(position)));
}

QTEST_APPLESS_MAIN(TestDesktopLayout)
#include "tst_desktoplayout.moc"
