// SPDX-License-Identifier: MIT
#include "clickpointtostring.h"
#include "run/recording.h"
#include "testpoints.h"

#include <QtTest>

#include <vector>

// Feeds hand-made presses to a Recording and compares the click points it returns, so the waits
// and positions can be checked with exact numbers. The data function fills a table of desktops,
// presses, end times and notes, and the test function runs once for each row. All receipt and end
// times are offsets from one starting instant, so nothing sleeps and machine load cannot change a
// result.
Q_DECLARE_METATYPE(DesktopLayout)

namespace {

// A press as the recorder reports it, and when (in ms after the recording began) the program
// received it.
struct Press
{
    RecordedPress press;
    int receivedMs;
};

} // namespace

// QTest keeps the table's cells as QVariant, which needs this for a type Qt does not know.
Q_DECLARE_METATYPE(std::vector<Press>)

class TestRecording : public QObject
{
    Q_OBJECT

private slots:
    void pointsKeepTheSpotsAndTheRhythm_data();
    void pointsKeepTheSpotsAndTheRhythm();
};

// Each row streams its values in the order of the columns. A wait is the difference of two event
// times: 5050 - 5000 gives 50, though those presses were received 55 ms apart.
void TestRecording::pointsKeepTheSpotsAndTheRhythm_data()
{
    QTest::addColumn<DesktopLayout>("desktop");
    QTest::addColumn<std::vector<Press>>("presses");
    QTest::addColumn<int>("endedMs");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QVector<ClickPoint>>("expected");

    QTest::newRow("nothing pressed")
        << DesktopLayout() << std::vector<Press>{} << 5000 << "n" << QVector<ClickPoint>{};
    // With no next press, the wait runs from receipt to the end: 752 - 2 = 750.
    QTest::newRow("one press: waits until the end")
        << DesktopLayout() << std::vector<Press>{{{600, 300, 1000}, 2}} << 752 << "one"
        << QVector<ClickPoint>{point(600, 300, 750, "one")};
    // The gaps come from the event times, not from when the program happened to receive them.
    QTest::newRow("gaps from the event times")
        << DesktopLayout()
        << std::vector<Press>{{{10, 20, 5000}, 40}, {{30, 40, 5050}, 95}, {{50, 60, 5450}, 460}}
        << 560 << "无"
        << QVector<ClickPoint>{point(10, 20, 50, "无"), point(30, 40, 400, "无"),
                               point(50, 60, 100, "无")};
    // Unsigned 32-bit subtraction survives the wrap: 0x40 - 0xFFFFFF00 = 0x140, or 320 ms.
    QTest::newRow("the system's clock wraps around")
        << DesktopLayout() << std::vector<Press>{{{1, 2, 0xFFFFFF00u}, 0}, {{3, 4, 0x40u}, 320}}
        << 320 << "" << QVector<ClickPoint>{point(1, 2, 0x140, ""), point(3, 4, 0, "")};
    // 800 - 900 would be negative, so the wait stops at 0.
    QTest::newRow("press received after the end waits 0")
        << DesktopLayout() << std::vector<Press>{{{7, 8, 100}, 900}} << 800 << "late"
        << QVector<ClickPoint>{point(7, 8, 0, "late")};
    // A 3840 x 2160 monitor at 200 % left of a plain one, which keeps its corner in both spaces.
    const DesktopLayout scaled({{QRect(0, 0, 1920, 1080), 2}, {QRect(3840, 0, 1280, 1024), 1}});
    // On the scaled monitor positions are halved and rounded down: 3839 becomes 1919. The plain
    // monitor's 4000 stays, being 160 past its corner at 3840.
    QTest::newRow("scaled monitor")
        << scaled
        << std::vector<Press>{{{1000, 600, 10}, 0}, {{3839, 2159, 30}, 20}, {{4000, 10, 60}, 50}}
        << 80 << "s"
        << QVector<ClickPoint>{point(500, 300, 20, "s"), point(1919, 1079, 30, "s"),
                               point(4000, 10, 30, "s")};
}

void TestRecording::pointsKeepTheSpotsAndTheRhythm()
{
    // The names must match the columns' exactly, and the types too.
    QFETCH(DesktopLayout, desktop);
    QFETCH(std::vector<Press>, presses);
    QFETCH(int, endedMs);
    QFETCH(QString, note);
    QFETCH(QVector<ClickPoint>, expected);

    const Recording::Clock::time_point began = Recording::Clock::now();
    Recording recording(desktop);
    for (const Press &press : presses)
        recording.add(press.press, began + std::chrono::milliseconds(press.receivedMs));
    QCOMPARE(recording.count(), int(presses.size()));
    QCOMPARE(recording.points(began + std::chrono::milliseconds(endedMs), note, testScreen),
             expected);
}

QTEST_APPLESS_MAIN(TestRecording)
#include "tst_recording.moc"
