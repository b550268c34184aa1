// SPDX-License-Identifier: MIT
#include "points/desktoplayout.h"

#include <QtTest>

// Checks desktopPosition(), which turns a device pixel back into a position. One test sends
// positions through devicePixel() and back over the layouts from addLayouts() and expects no
// change. The other uses a table for pixels at monitor edges, between positions and off the
// monitors.
Q_DECLARE_METATYPE(DesktopLayout)

// The way back from a device pixel to the position it stands for, which is how a recorded
// press becomes a point.
class TestDesktopPosition : public QObject
{
    Q_OBJECT

private slots:
    void everyPositionComesBackFromItsPixel_data();
    void everyPositionComesBackFromItsPixel();
    void pixelOffTheMonitors_data();
    void pixelOffTheMonitors();
};

namespace {

// Adds to the table of the test being prepared, so it must be called from a _data method.
void addLayouts()
{
    QTest::addColumn<DesktopLayout>("layout");
    QTest::newRow("one monitor") << DesktopLayout({{QRect(0, 0, 1280, 800), 1}});
    // At 1.75 the size is rounded, 3840 / 1.75 = 2194.3 to 2194, so the trip back is also tried on
    // an inexact size.
    for (const double scale : {1.25, 1.5, 1.75, 2.0, 3.0}) {
        QTest::addRow("3840x2160 at %g", scale)
            << DesktopLayout({{QRect(0, 0, qRound(3840 / scale), qRound(2160 / scale)), scale}});
    }
    QTest::newRow("primary right of a smaller monitor")
        << DesktopLayout({{QRect(1280, 0, 1920, 1080), 1}, {QRect(0, 0, 1280, 1024), 1}});
    QTest::newRow("both at 200 %")
        << DesktopLayout({{QRect(1280, 0, 960, 540), 2}, {QRect(0, 0, 640, 512), 2}});
    // A 1920 x 1080 monitor at 1.25 on the left keeps its corner, 1920 device pixels left.
    QTest::newRow("above, and left at 1.25") << DesktopLayout({{QRect(0, 0, 1920, 1080), 1},
                                                               {QRect(0, -1440, 2560, 1440), 1},
                                                               {QRect(-1920, 0, 1536, 864), 1.25}});
}

} // namespace

void TestDesktopPosition::everyPositionComesBackFromItsPixel_data()
{
    addLayouts();
}

// Every position of every monitor, clicked at its device pixel, is recorded as itself.
void TestDesktopPosition::everyPositionComesBackFromItsPixel()
{
    // The trip can be exact because no scale is below 1, so each position has a pixel of its own.
    // At 1.5, offset 1 goes to pixel 2, and 2 / 1.5 = 1.33 rounds back to 1.
    QFETCH(DesktopLayout, layout);
    for (const DesktopLayout::Monitor &monitor : layout.monitors()) {
        const QRect &area = monitor.geometry;
        for (int x = area.left(); x <= area.right(); ++x) {
            // Four rows, with both edges among them, stand for the whole height and keep the
            // number of round trips small.
            for (const int y : {area.top(), area.top() + 1, area.center().y(), area.bottom()}) {
                const QPoint position(x, y);
                const QPoint back = layout.desktopPosition(layout.devicePixel(position));
                if (back != position)
                    QFAIL(qPrintable(QStringLiteral("(%1, %2) came back as (%3, %4)")
                                         .arg(x)
                                         .arg(y)
                                         .arg(back.x())
                                         .arg(back.y())));
            }
        }
    }
}

void TestDesktopPosition::pixelOffTheMonitors_data()
{
    QTest::addColumn<DesktopLayout>("layout");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QPoint>("position");

    QTest::newRow("no monitors: unchanged") << DesktopLayout() << QPoint(-5, 7) << QPoint(-5, 7);
    // Pixel 1279 / 2 = 639.5 would round to 640, which is on no monitor, so the result must be
    // held to the last position, 639.
    const DesktopLayout scaled({{QRect(1280, 0, 960, 540), 2}, {QRect(0, 0, 640, 512), 2}});
    // The left monitor covers device pixels 0 to 1279; 1280 on belongs to the primary.
    QTest::newRow("last pixel of the left monitor stays on it")
        << scaled << QPoint(1279, 20) << QPoint(639, 10);
    QTest::newRow("first pixel of the primary") << scaled << QPoint(1280, 20) << QPoint(1280, 10);
    // The offsets 1 and 21 halve to 0.5 and 10.5, and both round up.
    QTest::newRow("a pixel halfway rounds as the toolkit does")
        << scaled << QPoint(1281, 21) << QPoint(1281, 11);
    // Row 1050 is past the monitor's last row, 1023, so y becomes its last position, 511.
    QTest::newRow("below the left monitor") << scaled << QPoint(100, 1050) << QPoint(50, 511);
    // The primary's last column is 1280 + 959 = 2239, and y is 5 / 2 = 2.5, rounded to 3.
    QTest::newRow("right of everything") << scaled << QPoint(9000, 5) << QPoint(2239, 3);
}

void TestDesktopPosition::pixelOffTheMonitors()
{
    QFETCH(DesktopLayout, layout);
    QFETCH(QPoint, pixel);
    QFETCH(QPoint, position);
    QCOMPARE(layout.desktopPosition(pixel), position);
}

QTEST_APPLESS_MAIN(TestDesktopPosition)
#include "tst_desktopposition.moc"
