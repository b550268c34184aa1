// SPDX-License-Identifier: MIT
#include "platform/fake/recordingmouse.h"
#include "run/clickrunner.h"
#include "testpoints.h"

#include <QtTest>

#include <ctime>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = RecordingMouse::Clock;

// The run's debug messages, kept instead of printed: runs with short delays write thousands.
struct DebugLog
{
    std::mutex mutex;
    QStringList messages;
} debugLog;

void keepDebugMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg) {
        std::lock_guard lock(debugLog.mutex);
        debugLog.messages.append(message);
    } else {
        fprintf(stderr, "%s\n", qPrintable(message));
    }
}

QStringList debugMessages()
{
    std::lock_guard lock(debugLog.mutex);
    return debugLog.messages;
}

QList<int> clickedXs(const RecordingMouse &mouse)
{
    QList<int> xs;
    for (const RecordingMouse::Click &click : mouse.clicks())
        xs.append(click.x);
    return xs;
}

double processCpuSeconds()
{
    timespec time;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return time.tv_sec + time.tv_nsec / 1e9;
}

// A point list, a recording mouse and a runner over them.
struct Rig
{
    PointList points;
    RecordingMouse mouse;
    ClickRunner runner{points, mouse};
};

} // namespace

class TestClickRunner : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void clicksEveryRowInOrderAndStartsOver();
    void clickIsMoveThenPressThenRelease();
    void clicksFollowTheDesktopLayoutAsItChanges();
    void firstClickComesAtOnceAndTheDelayAfterIt();
    void editsTakeEffectAtTheirRow();
    void clearEndsThePassAndTheRunWaitsForPoints();
    void emptyListWaitsWithoutUsingTheProcessor();
    void oneStopEndsEverySleepingRunAtOnce_data();
    void oneStopEndsEverySleepingRunAtOnce();
    void stopThenStartLeavesExactlyOneRun();
    void negativeDelayCountsAsZero();
    void farBehindCarriesOnWithoutABurst();
    void destroyingTheRunnerEndsASleepingRun();
    void logsOneDebugMessagePerClick();
    void clicksOfTwoRunsNeverInterleave();
    void survivesEditsAddAndClearDuringAFastRun();
    void progressCountsAndIsToldOncePerLook();
};

void TestClickRunner::initTestCase()
{
    qInstallMessageHandler(keepDebugMessages);
}

void TestClickRunner::init()
{
    std::lock_guard lock(debugLog.mutex);
    debugLog.messages.clear();
}

void TestClickRunner::clicksEveryRowInOrderAndStartsOver()
{
    Rig rig;
    rig.points.append({point(100, 0, 1), point(200, 0, 1), point(300, 0, 1)});
    rig.runner.start();
    QTRY_VERIFY(rig.mouse.clickCount() >= 7);
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    QCOMPARE(clickedXs(rig.mouse).mid(0, 7), (QList<int>{100, 200, 300, 100, 200, 300, 100}));
}

void TestClickRunner::clickIsMoveThenPressThenRelease()
{
    Rig rig;
    rig.points.append(point(500, 500, 60000));
    rig.runner.start();
    QTRY_COMPARE(rig.mouse.operations().size(), 3);
    const QVector<RecordingMouse::Operation> ops = rig.mouse.operations();
    QCOMPARE(ops[0].kind, RecordingMouse::Operation::Move);
    QCOMPARE(ops[0].x, 500);
    QCOMPARE(ops[0].y, 500);
    QCOMPARE(ops[1].kind, RecordingMouse::Operation::Down);
    QCOMPARE(ops[2].kind, RecordingMouse::Operation::Up);
}

void TestClickRunner::clicksFollowTheDesktopLayoutAsItChanges()
{
    Rig rig;
    rig.runner.setDesktopLayout(DesktopLayout({{QRect(0, 0, 1920, 1080), 2}}));
    rig.points.append(point(100, 50, 5));
    rig.runner.start();
    QTRY_VERIFY(rig.mouse.clickCount() >= 1);
    QCOMPARE(rig.mouse.clicks().at(0).x, 200);
    QCOMPARE(rig.mouse.clicks().at(0).y, 100);

    // A monitor plugged in on the left moves the desktop's origin under the running clicks.
    rig.runner.setDesktopLayout(
        DesktopLayout({{QRect(1280, 0, 1920, 1080), 1}, {QRect(0, 0, 1280, 1024), 1}}));
    QTRY_VERIFY(clickedXs(rig.mouse).contains(100));
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    const QVector<RecordingMouse::Click> clicks = rig.mouse.clicks();
    QCOMPARE(clicks.last().x, 100);
    QCOMPARE(clicks.last().y, 50);
}

void TestClickRunner::firstClickComesAtOnceAndTheDelayAfterIt()
{
    // The first point's long delay would hold up the first click if it came before it.
    Rig rig;
    rig.points.append({point(1, 0, 60000), point(2, 0, 0)});
    rig.runner.start();
    QTRY_COMPARE(rig.mouse.clickCount(), 1);
    QCOMPARE(clickedXs(rig.mouse), QList<int>{1});

    // And the next click waits out the delay of the one before it.
    Rig timed;
    timed.points.append({point(1, 0, 150), point(2, 0, 0)});
    const Clock::time_point started = Clock::now();
    timed.runner.start();
    QTRY_VERIFY(timed.mouse.clickCount() >= 2);
    QVERIFY(timed.mouse.clicks().at(1).time - started >= 150ms);
}

void TestClickRunner::editsTakeEffectAtTheirRow()
{
    Rig rig;
    rig.points.append({point(100, 0, 20), point(200, 0, 20)});
    rig.runner.start();
    QTRY_VERIFY(rig.mouse.clickCount() >= 2);

    rig.points.edit(1, [](ClickPoint &p) { p.setX(900, testScreen); });
    rig.points.append(point(300, 0, 20));
    QTRY_VERIFY(clickedXs(rig.mouse).count(300) >= 2);
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);

    // The run may have been past row 1 when it was edited, but the new row came after both
    // changes: the whole pass after it clicks the edited row, and row 0 as it was.
    const QList<int> xs = clickedXs(rig.mouse);
    const int firstNew = xs.indexOf(300);
    QCOMPARE(xs.mid(firstNew + 1, 3), (QList<int>{100, 900, 300}));
    QVERIFY(!xs.mid(firstNew).contains(200));
}

void TestClickRunner::clearEndsThePassAndTheRunWaitsForPoints()
{
    Rig rig;
    rig.points.append({point(100, 0, 10), point(200, 0, 10)});
    rig.runner.start();
    QTRY_VERIFY(rig.mouse.clickCount() >= 1);
    rig.points.clear();
    // A click may be under way as the list is cleared; after that, nothing.
    QTest::qWait(50);
    const int afterClear = rig.mouse.clickCount();
    QTest::qWait(100);
    QCOMPARE(rig.mouse.clickCount(), afterClear);
    QCOMPARE(rig.runner.activeRuns(), 1);

    rig.points.append(point(700, 0, 10));
    QTRY_VERIFY(clickedXs(rig.mouse).contains(700));
}

void TestClickRunner::emptyListWaitsWithoutUsingTheProcessor()
{
    Rig rig;
    rig.runner.start();
    QTRY_COMPARE(rig.runner.activeRuns(), 1);
    const double cpuBefore = processCpuSeconds();
    QTest::qWait(300);
    // A run spinning on the row count would take the whole 0.3 s of a core.
    QVERIFY2(processCpuSeconds() - cpuBefore < 0.1,
             qPrintable(QString::number(processCpuSeconds() - cpuBefore)));
    QCOMPARE(rig.mouse.clickCount(), 0);

    rig.points.append(point(42, 42, 60000));
    QTRY_COMPARE(rig.mouse.clickCount(), 1);
}

void TestClickRunner::oneStopEndsEverySleepingRunAtOnce_data()
{
    QTest::addColumn<int>("runs");
    QTest::newRow("one run") << 1;
    QTest::newRow("two runs") << 2;
    // Each run has a thread of its own and clicks all the same.
    QTest::newRow("more runs than processors") << QThread::idealThreadCount() + 1;
}

void TestClickRunner::oneStopEndsEverySleepingRunAtOnce()
{
    QFETCH(int, runs);
    Rig rig;
    rig.points.append(point(1, 1, 60000));
    for (int i = 0; i < runs; ++i)
        rig.runner.start();
    QTRY_COMPARE(rig.mouse.clickCount(), runs);
    QCOMPARE(rig.runner.activeRuns(), runs);
    rig.runner.stop();
    // Waiting out the 60 s delay would fail this wait.
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    QCOMPARE(rig.mouse.clickCount(), runs);
}

void TestClickRunner::stopThenStartLeavesExactlyOneRun()
{
    Rig rig;
    rig.points.append(point(1, 1, 60000));
    rig.runner.start();
    QTRY_COMPARE(rig.mouse.clickCount(), 1);
    rig.runner.stop();
    rig.runner.start();
    QTRY_COMPARE(rig.mouse.clickCount(), 2);
    // The first run is gone although it had not woken since the Stop.
    QTRY_COMPARE(rig.runner.activeRuns(), 1);
    QCOMPARE(rig.mouse.clickCount(), 2);
}

void TestClickRunner::negativeDelayCountsAsZero()
{
    Rig rig;
    rig.points.append(point(1, 1, -1));
    rig.runner.start();
    QTRY_VERIFY(rig.mouse.clickCount() >= 3);
}

// A mouse whose `stallAt`-th click takes half a second to finish, as when the machine is
// suspended in the middle of a run.
class StallingMouse final : public Mouse
{
public:
    explicit StallingMouse(int stallAt) : stallAt(stallAt) {}
    void moveTo(int x, int y) override { record.moveTo(x, y); }
    void leftDown() override { record.leftDown(); }
    void leftUp() override
    {
        record.leftUp();
        if (++releases == stallAt)
            std::this_thread::sleep_for(500ms);
    }

    RecordingMouse record;

private:
    const int stallAt;
    int releases = 0; // one run: one thread
};

void TestClickRunner::farBehindCarriesOnWithoutABurst()
{
    PointList points;
    points.append(point(1, 1, 20));
    StallingMouse mouse(3);
    ClickRunner runner(points, mouse);
    runner.start();
    QTRY_VERIFY(mouse.record.clickCount() >= 8);
    runner.stop();
    QTRY_COMPARE(runner.activeRuns(), 0);
    // Catching up on the 25 clicks missed during the stall would fire them back to back.
    const QVector<RecordingMouse::Click> clicks = mouse.record.clicks();
    QVERIFY(clicks[7].time - clicks[3].time >= 3 * 20ms);
}

void TestClickRunner::destroyingTheRunnerEndsASleepingRun()
{
    PointList points;
    points.append(point(1, 1, 60000));
    RecordingMouse mouse;
    {
        ClickRunner runner(points, mouse);
        runner.start();
        QTRY_COMPARE(mouse.clickCount(), 1);
    } // returns once the run is gone, long before its delay is over
    QCOMPARE(mouse.clickCount(), 1);
}

void TestClickRunner::logsOneDebugMessagePerClick()
{
    Rig rig;
    rig.points.append(point(500, 500, 5000));
    rig.runner.start();
    QTRY_COMPARE(rig.mouse.clickCount(), 1);
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    QCOMPARE(debugMessages(), QStringList{"17067 30341 5000"});
}

void TestClickRunner::clicksOfTwoRunsNeverInterleave()
{
    Rig rig;
    rig.points.append({point(100, 100, 0), point(200, 200, 0)});
    rig.runner.start();
    rig.runner.start();
    QTRY_VERIFY(rig.mouse.clickCount() >= 2000);
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    const QVector<RecordingMouse::Operation> ops = rig.mouse.operations();
    QCOMPARE(ops.size() % 3, 0);
    QCOMPARE(rig.mouse.clickCount() * 3, ops.size());
    QCOMPARE(debugMessages().size(), rig.mouse.clickCount());
}

void TestClickRunner::survivesEditsAddAndClearDuringAFastRun()
{
    Rig rig;
    rig.runner.start();
    rig.runner.start();
    QSet<int> written;
    const QDeadlineTimer deadline(20000);
    // Keep changing the list until the runs have clicked plenty in the middle of it.
    for (int i = 0; i < 3000 || rig.mouse.clickCount() < 500; ++i) {
        QVERIFY(!deadline.hasExpired());
        const ClickPoint p = point(i % 1920, i % 1080, 0);
        written.insert(p.x);
        switch (i % 4) {
        case 0:
        case 1:
            rig.points.append(p);
            break;
        case 2:
            rig.points.edit(i % std::max(rig.points.size(), 1), [&](ClickPoint &q) { q = p; });
            break;
        case 3:
            if (i % 40 == 3)
                rig.points.clear();
            break;
        }
    }
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    for (const RecordingMouse::Click &click : rig.mouse.clicks())
        QVERIFY(written.contains(click.x));
}

void TestClickRunner::progressCountsAndIsToldOncePerLook()
{
    Rig rig;
    std::atomic<int> told{0};
    rig.runner.setProgressListener([&] { ++told; });
    rig.points.append({point(1, 0, 0), point(2, 0, 0), point(3, 0, 60000)});
    rig.runner.start();
    QTRY_COMPARE(rig.mouse.clickCount(), 3);
    // Three clicks, told of once: nobody has looked since.
    QCOMPARE(told.load(), 1);
    ClickRunner::Progress progress = rig.runner.takeProgress();
    QCOMPARE(progress.runs, 1);
    QCOMPARE(progress.clicks, 3u);
    QCOMPARE(progress.passes, 0u);
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    QCOMPARE(told.load(), 2); // the run's end
    QCOMPARE(rig.runner.takeProgress().runs, 0);

    // A Start with no run going counts afresh.
    rig.points.remove({2});
    rig.runner.start();
    QTRY_VERIFY(rig.mouse.clickCount() >= 103);
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    progress = rig.runner.takeProgress();
    QCOMPARE(progress.clicks, std::uint64_t(rig.mouse.clickCount() - 3));
    // Two points a pass; the pass under way at Stop is not done.
    QVERIFY2(progress.passes * 2 <= progress.clicks && progress.clicks <= progress.passes * 2 + 2,
             qPrintable(
                 QStringLiteral("%1 passes, %2 clicks").arg(progress.passes).arg(progress.clicks)));
}

QTEST_GUILESS_MAIN(TestClickRunner)
#include "tst_clickrunner.moc"
