// SPDX-License-Identifier: MIT
#include "platform/win/absolutecoordinate.h"

#include <QtTest>

// USER32 maps absolute coordinate a on an axis `extent` pixels long to this pixel.
static int windowsPixel(int coordinate, int extent)
{
    // The division drops the fraction, so a pixel owns a range of coordinates, and one just below
    // that range lands a pixel short. The product is widened first because an int would overflow
    // once extent passes 32768.
    return int(static_cast<long long>(coordinate) * extent / 65536);
}

class TestWindowsCoordinate : public QObject
{
    Q_OBJECT

private slots:
    void everyPixelLandsExactly_data();
    void everyPixelLandsExactly();
    void edges();
};

void TestWindowsCoordinate::everyPixelLandsExactly_data()
{
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("extent");
    for (const int extent : {600, 768, 800, 1080, 1366, 1440, 1920, 2160, 2560, 3840, 7680})
        QTest::addRow("%d", extent) << 0 << extent;
    // Virtual screens that begin left of or above the primary monitor.
    QTest::newRow("virtual, from -1280") << -1280 << 3200;
    // Pixels here run from -2160 to 1079, so both signs are tried.
    QTest::newRow("virtual, from -2160") << -2160 << 3240;
}

void TestWindowsCoordinate::everyPixelLandsExactly()
{
    QFETCH(int, origin);
    QFETCH(int, extent);
    for (int pixel = origin; pixel < origin + extent; ++pixel) {
        const int coordinate = windowsAbsoluteCoordinate(pixel, origin, extent);
        // windowsPixel counts from the axis's start, so origin is added back before comparing. The
        // first miss ends the row.
        if (coordinate < 1 || coordinate > 65535 ||
            origin + windowsPixel(coordinate, extent) != pixel)
            QFAIL(qPrintable(QStringLiteral("pixel %1 gets %2, which lands on %3")
                                 .arg(pixel)
                                 .arg(coordinate)
                                 .arg(origin + windowsPixel(coordinate, extent))));
    }
}

void TestWindowsCoordinate::edges()
{
    QCOMPARE(windowsAbsoluteCoordinate(0, 0, 1920), 1); // absolute 0 would be ignored
    // 1919 * 65536 / 1920 is 65501.87, rounded up: 65501 would land on 1918.
    QCOMPARE(windowsAbsoluteCoordinate(1919, 0, 1920), 65502);
    QCOMPARE(windowsAbsoluteCoordinate(-50, 0, 1920), 1);
    // Past the end, the last pixel's coordinate is given, as for 1919.
    QCOMPARE(windowsAbsoluteCoordinate(99999, 0, 1920), 65502);
    // An empty axis has no pixel to hit, yet the result stays in range.
    QCOMPARE(windowsAbsoluteCoordinate(5, 0, 0), 1);
}

QTEST_APPLESS_MAIN(TestWindowsCoordinate)
#include "tst_windowscoordinate.moc"
