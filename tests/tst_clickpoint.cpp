// SPDX-License-Identifier: MIT
#include "points/absolutescale.h"
#include "points/clickpoint.h"

#include <QtTest>

#include <limits>

// Checks how typed text becomes a click point: text is read as a number, a pixel is scaled to an
// absolute coordinate, and a row of fields is tested for numbers that cannot be read. Qt Test runs
// each slot once per row of the _data slot of the same name, and QFETCH takes that row's values by
// column name and type. The fromTexts case then checks reading and scaling together, with the same
// expected values as the separate tables.
class TestClickPoint : public QObject
{
    Q_OBJECT

private slots:
    void numberFromText_data();
    void numberFromText();
    void fromPixel_data();
    void fromPixel();
    void everyPixelStaysInRange_data();
    void everyPixelStaysInRange();
    void fromTexts();
    void holdsUnreadNumber_data();
    void holdsUnreadNumber();
};

// Which texts are numbers, and what every text reads as.
void TestClickPoint::numberFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("isNumber");
    QTest::newRow("digits") << "500" << 500 << true;
    QTest::newRow("zero") << "0" << 0 << true;
    QTest::newRow("spaces around") << " 42 " << 42 << true;
    QTest::newRow("plus sign") << "+7" << 7 << true;
    QTest::newRow("minus sign") << "-3" << -3 << true;
    QTest::newRow("letters") << "abc" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("only spaces") << "  " << 0 << false;
    QTest::newRow("digits then letters") << "12ab" << 0 << false;
    QTest::newRow("decimal point") << "1.5" << 0 << false;
    QTest::newRow("two signs") << "--3" << 0 << false;
    QTest::newRow("largest int") << "2147483647" << std::numeric_limits<int>::max() << true;
    QTest::newRow("smallest int") << "-2147483648" << std::numeric_limits<int>::min() << true;
    // One above the largest int is rejected and reads as 0; it is neither wrapped nor clamped.
    QTest::newRow("beyond 32 bits") << "2147483648" << 0 << false;
}

void TestClickPoint::numberFromText()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(bool, isNumber);
    // The :: is needed, as the slot of the same name hides the free function.
    QCOMPARE(::numberFromText(text), number);
    // The optional tells a real zero from a failed read: "0" and "abc" both read as 0 above, but
    // here the first gives 0 and the second nullopt.
    QCOMPARE(wholeNumber(text), isNumber ? std::optional<int>(number) : std::nullopt);
}

// Expected values are pixel * 65535 / extent, cut toward zero, plus 1: 500 * 65535 / 1920 is
// 17066.4, so 17067.
void TestClickPoint::fromPixel_data()
{
    QTest::addColumn<int>("pixel");
    QTest::addColumn<int>("extent");
    QTest::addColumn<int>("absolute");
    QTest::newRow("left edge") << 0 << 1920 << 1;
    QTest::newRow("500 of 1920") << 500 << 1920 << 17067;
    QTest::newRow("middle") << 960 << 1920 << 32768;
    QTest::newRow("right edge") << 1919 << 1920 << 65501;
    // The quotient is -341.3; cut toward zero it is -341, and the added 1 makes -340. Rounding
    // down would give -341.
    QTest::newRow("left of the screen") << -10 << 1920 << -340;
    QTest::newRow("500 of 1080") << 500 << 1080 << 30341;
    // Pixel 32769 would already give 2147516416, past the largest int.
    QTest::newRow("largest exact pixel") << 32768 << 1 << 32768 * 65535 + 1;
    // Beyond +/-32768 the 32-bit product would overflow; the 64-bit one gives the exact quotient.
    QTest::newRow("beyond 32768") << 40000 << 1920 << 1365313;
    QTest::newRow("beyond -32768") << -40000 << 1920 << -1365311;
    QTest::newRow("saturates high")
        << std::numeric_limits<int>::max() << 1 << std::numeric_limits<int>::max();
    QTest::newRow("saturates low")
        << std::numeric_limits<int>::min() << 1 << std::numeric_limits<int>::min();
    // An extent of 0 scales as an extent of 1 would, so there is no division by zero.
    QTest::newRow("no screen") << 5 << 0 << 5 * 65535 + 1;
}

void TestClickPoint::fromPixel()
{
    QFETCH(int, pixel);
    QFETCH(int, extent);
    QFETCH(int, absolute);
    QCOMPARE(AbsoluteScale::fromPixel(pixel, extent), absolute);
}

void TestClickPoint::everyPixelStaysInRange_data()
{
    QTest::addColumn<int>("extent");
    for (const int extent : {600, 768, 800, 1080, 1366, 1440, 1920, 2160, 2560, 3840, 7680})
        QTest::addRow("%d", extent) << extent;
}

void TestClickPoint::everyPixelStaysInRange()
{
    QFETCH(int, extent);
    for (int pixel = 0; pixel < extent; ++pixel) {
        const int absolute = AbsoluteScale::fromPixel(pixel, extent);
        // The added 1 keeps pixel 0 at 1. QFAIL leaves the function, so a row stops at its first
        // bad pixel and names it.
        if (absolute < 1 || absolute > AbsoluteScale::maximum)
            QFAIL(qPrintable(QStringLiteral("pixel %1 scales to %2").arg(pixel).arg(absolute)));
    }
}

void TestClickPoint::fromTexts()
{
    const QRect screen(0, 0, 1920, 1080);
    const ClickPoint point = ClickPoint::fromTexts("500", "500", "5000", "无", screen);
    QCOMPARE(point.x, 500);
    QCOMPARE(point.y, 500);
    QCOMPARE(point.absX, 17067);
    QCOMPARE(point.absY, 30341);
    QCOMPARE(point.ms, 5000);
    QCOMPARE(point.note, QStringLiteral("无"));

    const ClickPoint unreadable = ClickPoint::fromTexts("ab", "", "x", "", screen);
    QCOMPARE(unreadable.x, 0);
    // Unread text counts as pixel 0, which scales to 1, not 0.
    QCOMPARE(unreadable.absX, 1);
    QCOMPARE(unreadable.absY, 1);
    QCOMPARE(unreadable.ms, 0);
    QVERIFY(unreadable.note.isEmpty());

    // Scaling uses the screen's size, not its position.
    const ClickPoint offset =
        ClickPoint::fromTexts("500", "500", "0", "", QRect(1920, 0, 1920, 1080));
    // Adding the screen's left edge would scale pixel 2420 and give 82602.
    QCOMPARE(offset.absX, 17067);
}

// Only x, y and the delay count, each of them, and a missing one as well.
void TestClickPoint::holdsUnreadNumber_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("unread");
    // The note "4.5" is no whole number, yet the row passes because the fourth field is not
    // checked.
    QTest::newRow("whole numbers, any note") << QStringList{"1", "-2", " 3 ", "4.5"} << false;
    QTest::newRow("letters in x") << QStringList{"12a", "2", "3", ""} << true;
    QTest::newRow("empty y") << QStringList{"1", "", "3", ""} << true;
    QTest::newRow("fraction in the delay") << QStringList{"1", "2", "1.5", ""} << true;
    QTest::newRow("a header line") << QStringList{"x", "y", "delay", "note"} << true;
    QTest::newRow("no delay") << QStringList{"1", "2"} << true;
}

void TestClickPoint::holdsUnreadNumber()
{
    QFETCH(QStringList, fields);
    QFETCH(bool, unread);
    QCOMPARE(::holdsUnreadNumber(fields), unread);
}

// No application object is created; these tests need no event loop.
QTEST_APPLESS_MAIN(TestClickPoint)
#include "tst_clickpoint.moc"
