// SPDX-License-Identifier: MIT
#include "platform/fake/recordingmouse.h"
#include "run/clickrunner.h"
#include "run/variation.h"
#include "testpoints.h"

#include <QLoggingCategory>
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

// A list of its own, not a shared copy: a run may append to the log while the caller holds it.
QStringList debugMessages()
{
    std::lock_guard lock(debugLog.mutex);
    return QStringList(debugLog.messages.cbegin(), debugLog.messages.cend());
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

Q_DECLARE_METATYPE(MouseButton)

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
    void roundsEndTheRunAtTheLastClickOfTheLastPass();
    void durationEndsTheRunOnTime();
    void optionsShapeTheClick_data();
    void optionsShapeTheClick();
    void stopLetsGoOfAHeldButtonAtOnce();
    void noOtherRunClicksWhileAButtonIsHeld();
    void optionsAreTakenAtStart();
    void remainingCountsDownRoundsAndTime();
    void variedDelaysStayWithinTheirRange();
    void variedPixelsFillTheDiscAndStayOnTheMonitor();
    void variationOfARunStaysWithinRadiusAndRepeatsWithItsSeed();
    void noVariationGivesTheExactClicks();
    void stopFromASignalHandlerEndsAFastRun();
    void atThePointerTheRunClicksWithoutMoving_data();
    void atThePointerTheRunClicksWithoutMoving();
    void clicksOnTheProgramsOwnWindowsAreKeptOff_data();
    void clicksOnTheProgramsOwnWindowsAreKeptOff();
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
    // One click may be under way as the list is cleared, however long a loaded machine holds
    // it up; after that, nothing.
    const int atClear = rig.mouse.clickCount();
    QTest::qWait(150);
    QVERIFY2(
        rig.mouse.clickCount() <= atClear + 1,
        qPrintable(
            QStringLiteral("%1 clicks after the clear").arg(rig.mouse.clickCount() - atClear)));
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
    void press(MouseButton button) override { record.press(button); }
    void release(MouseButton button) override
    {
        record.release(button);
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

    // Turned off by the logging rules, the line goes and the clicks stay; the rules are read at
    // every click, not once per run.
    Rig quiet;
    quiet.points.append(point(500, 500, 0));
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    quiet.runner.start();
    QTRY_VERIFY(quiet.mouse.clickCount() >= 100);
    QCOMPARE(debugMessages().size(), 1);
    QLoggingCategory::setFilterRules(QString());
    QTRY_VERIFY(debugMessages().size() > 1);
    quiet.runner.stop();
    QTRY_COMPARE(quiet.runner.activeRuns(), 0);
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

namespace {

// The kinds of the recorded operations, with the button of each press and release: "M DL UL".
QString shape(const QVector<RecordingMouse::Operation> &ops)
{
    QStringList kinds;
    for (const RecordingMouse::Operation &op : ops) {
        const QString button = op.button == MouseButton::Right    ? "R"
                               : op.button == MouseButton::Middle ? "M"
                                                                  : "L";
        kinds.append(op.kind == RecordingMouse::Operation::Move   ? QString("M")
                     : op.kind == RecordingMouse::Operation::Down ? "D" + button
                                                                  : "U" + button);
    }
    return kinds.join(' ');
}

// Starts a run with `options` and waits until it has ended, giving what it reported (-1 clicks
// when it did not end).
RunSummary runToItsEnd(Rig &rig, const RunOptions &options)
{
    // Shared with the run, which may outlive this call when it does not end.
    struct Result
    {
        std::mutex mutex;
        std::optional<RunSummary> summary;
    };
    const auto result = std::make_shared<Result>();
    rig.runner.start(options, [result](const RunSummary &summary) {
        std::lock_guard lock(result->mutex);
        result->summary = summary;
    });
    const auto ended = [&] {
        std::lock_guard lock(result->mutex);
        return result->summary.has_value();
    };
    if (!QTest::qWaitFor(ended, 20000)) {
        RunSummary never;
        never.clicks = -1;
        return never;
    }
    std::lock_guard lock(result->mutex);
    return *result->summary;
}

} // namespace

void TestClickRunner::roundsEndTheRunAtTheLastClickOfTheLastPass()
{
    Rig rig;
    rig.points.append({point(1, 0, 0), point(2, 0, 1), point(3, 0, 0), point(4, 0, 2)});
    RunOptions options;
    options.rounds = 3;
    const RunSummary summary = runToItsEnd(rig, options);
    QCOMPARE(clickedXs(rig.mouse), (QList<int>{1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}));
    QCOMPARE(summary.clicks, 12);
    QCOMPARE(summary.rounds, 3);
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    QCOMPARE(debugMessages().size(), 12);

    // The last point's long delay would hold the run up if it came after the last click.
    Rig once;
    once.points.append(point(9, 0, 60000));
    options.rounds = 1;
    QCOMPARE(runToItsEnd(once, options).clicks, 1);
}

void TestClickRunner::durationEndsTheRunOnTime()
{
    {
        // Sleeping in a long delay when the time is up.
        Rig rig;
        rig.points.append(point(1, 1, 60000));
        RunOptions options;
        options.duration = 300ms;
        const RunSummary summary = runToItsEnd(rig, options);
        QCOMPARE(summary.clicks, 1);
        QVERIFY(summary.time >= 300ms);
        QCOMPARE(rig.mouse.clickCount(), 1);
    }
    {
        // Clicking: no click at or after the end.
        Rig rig;
        rig.points.append(point(1, 1, 10));
        RunOptions options;
        options.duration = 300ms;
        const Clock::time_point started = Clock::now();
        const RunSummary summary = runToItsEnd(rig, options);
        QVERIFY(summary.time >= 300ms);
        QCOMPARE(summary.clicks, rig.mouse.clickCount());
        QVERIFY(summary.clicks >= 2);
        QVERIFY(summary.clicks <= 30);
        QVERIFY(rig.mouse.clicks().last().time < started + 300ms + 10ms);
    }
}

void TestClickRunner::optionsShapeTheClick_data()
{
    QTest::addColumn<MouseButton>("button");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<int>("hold");
    QTest::addColumn<QString>("expected");
    QTest::newRow("left") << MouseButton::Left << false << 0 << "M DL UL";
    QTest::newRow("right") << MouseButton::Right << false << 0 << "M DR UR";
    QTest::newRow("middle") << MouseButton::Middle << false << 0 << "M DM UM";
    QTest::newRow("double") << MouseButton::Left << true << 0 << "M DL UL DL UL";
    QTest::newRow("held") << MouseButton::Left << false << 80 << "M DL UL";
    QTest::newRow("double right held") << MouseButton::Right << true << 40 << "M DR UR DR UR";
}

void TestClickRunner::optionsShapeTheClick()
{
    QFETCH(MouseButton, button);
    QFETCH(bool, doubleClick);
    QFETCH(int, hold);
    QFETCH(QString, expected);
    Rig rig;
    rig.points.append(point(300, 200, 0));
    RunOptions options;
    options.rounds = 1;
    options.button = button;
    options.doubleClick = doubleClick;
    options.hold = std::chrono::milliseconds(hold);
    runToItsEnd(rig, options);
    const QVector<RecordingMouse::Operation> ops = rig.mouse.operations();
    QCOMPARE(shape(ops), expected);
    QCOMPARE(ops[0].x, 300);
    QCOMPARE(ops[0].y, 200);
    for (int i = 1; i + 1 < ops.size(); i += 2)
        QVERIFY(ops[i + 1].time - ops[i].time >= std::chrono::milliseconds(hold));
}

void TestClickRunner::stopLetsGoOfAHeldButtonAtOnce()
{
    Rig rig;
    rig.points.append(point(1, 1, 0));
    RunOptions options;
    options.doubleClick = true;
    options.hold = 60000ms;
    rig.runner.start(options);
    QTRY_COMPARE(shape(rig.mouse.operations()), QString("M DL"));
    rig.runner.stop();
    // Holding on for the minute would fail this wait; and the second press never comes.
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    QCOMPARE(shape(rig.mouse.operations()), QString("M DL UL"));
}

void TestClickRunner::noOtherRunClicksWhileAButtonIsHeld()
{
    Rig rig;
    // With no delay at all the holding run would take the lock straight back after each click.
    rig.points.append(point(1, 1, 5));
    RunOptions holding;
    holding.button = MouseButton::Right;
    holding.hold = 20ms;
    rig.runner.start(holding);
    rig.runner.start(); // plain left clicks
    // Both runs click, each in the other's pauses.
    QTRY_VERIFY(shape(rig.mouse.operations()).count("DR") >= 5 &&
                shape(rig.mouse.operations()).count("DL") >= 5);
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    const QString ops = shape(rig.mouse.operations());
    QVERIFY2(!QRegularExpression("DR [^U]").match(ops).hasMatch(), qPrintable(ops));
}

void TestClickRunner::optionsAreTakenAtStart()
{
    Rig rig;
    rig.points.append(point(1, 1, 5));
    RunOptions options;
    options.button = MouseButton::Middle;
    rig.runner.start(options);
    options.button = MouseButton::Right; // the run keeps its own copy
    QTRY_VERIFY(rig.mouse.clickCount() >= 3);
    rig.runner.stop();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    for (const RecordingMouse::Click &click : rig.mouse.clicks())
        QCOMPARE(click.button, MouseButton::Middle);
}

void TestClickRunner::remainingCountsDownRoundsAndTime()
{
    RunOptions options;
    options.rounds = 3;
    options.duration = 10000ms;
    const Clock::time_point start = Clock::now();
    RunLimits limits(options, start);
    QCOMPARE(limits.remaining(start).rounds, 3);
    QCOMPARE(limits.remaining(start).time, 10000ms);
    limits.roundDone();
    QCOMPARE(limits.remaining(start + 2500ms).rounds, 2);
    QCOMPARE(limits.remaining(start + 2500ms).time, 7500ms);
    QCOMPARE(limits.remaining(start + 20000ms).time, 0ms);
    QVERIFY(!RunLimits({}, start).remaining(start).rounds);
    QVERIFY(!RunLimits({}, start).remaining(start).time);

    Rig rig;
    QVERIFY(!rig.runner.remaining());
    rig.points.append(point(1, 1, 60000));
    options.rounds = 5;
    rig.runner.start(options);
    QTRY_COMPARE(rig.mouse.clickCount(), 1);
    QTRY_COMPARE(rig.runner.remaining()->rounds, 4);
    QVERIFY(*rig.runner.remaining()->time <= 10000ms);
    // Nothing is left of a stopped run once stop() returns, though its thread may still be
    // ending.
    rig.runner.stop();
    QVERIFY(!rig.runner.remaining());
}

void TestClickRunner::variedDelaysStayWithinTheirRange()
{
    RandomSource random(1234);
    const int ms = 100, jitter = 40;
    double sum = 0;
    std::chrono::microseconds least = 1h, most = 0us;
    for (int i = 0; i < 2000; ++i) {
        const std::chrono::microseconds delay = variedDelay(ms, jitter, random);
        QVERIFY(delay >= 60ms && delay <= 140ms);
        least = std::min(least, delay);
        most = std::max(most, delay);
        sum += delay.count();
    }
    QVERIFY(std::abs(sum / 2000 / 1000 - ms) <= 0.05 * ms);
    QVERIFY(least < 64ms && most > 136ms); // spread over the whole range
    // Never below 0, and no variation without a jitter.
    for (int i = 0; i < 2000; ++i)
        QVERIFY(variedDelay(3, 10, random) >= 0us);
    QCOMPARE(variedDelay(7, 0, random), 7ms);
    QCOMPARE(variedDelay(-5, 0, random), 0ms);
}

void TestClickRunner::variedPixelsFillTheDiscAndStayOnTheMonitor()
{
    RandomSource random(99);
    const QPoint centre(500, 400);
    const int radius = 20;
    double sumX = 0, sumY = 0;
    int inner = 0;
    for (int i = 0; i < 2000; ++i) {
        const QPoint p = variedPixel(centre, radius, QRect(0, 0, 1920, 1080), random);
        const QPoint d = p - centre;
        QVERIFY(d.x() * d.x() + d.y() * d.y() <= radius * radius);
        sumX += p.x();
        sumY += p.y();
        if (d.x() * d.x() + d.y() * d.y() <= radius * radius / 4)
            ++inner;
    }
    QVERIFY(std::abs(sumX / 2000 - centre.x()) <= 0.05 * radius);
    QVERIFY(std::abs(sumY / 2000 - centre.y()) <= 0.05 * radius);
    // Uniform over the disc: a quarter of the clicks within half the radius.
    QVERIFY2(inner > 400 && inner < 600, qPrintable(QString::number(inner)));

    // At a monitor's corner the clicks stay on it.
    const QRect monitor(1920, 0, 1280, 1024);
    for (int i = 0; i < 2000; ++i) {
        const QPoint p = variedPixel(monitor.topLeft(), radius, monitor, random);
        QVERIFY(monitor.contains(p));
    }
    QCOMPARE(variedPixel(centre, 0, QRect(), random), centre);
}

void TestClickRunner::variationOfARunStaysWithinRadiusAndRepeatsWithItsSeed()
{
    RunOptions options;
    options.rounds = 1000;
    options.jitterPx = 8;
    options.jitterMs = 1;
    options.seed = 42;
    const QPoint corner(0, 0), middle(700, 300);
    const auto clicksOfARun = [&](const RunOptions &runOptions) {
        Rig rig;
        rig.runner.setDesktopLayout(DesktopLayout({{QRect(0, 0, 1920, 1080), 1}}));
        rig.points.append({point(corner.x(), corner.y(), 0), point(middle.x(), middle.y(), 0)});
        const RunSummary summary = runToItsEnd(rig, runOptions);
        return std::make_pair(rig.mouse.clicks(), summary);
    };
    const auto [clicks, summary] = clicksOfARun(options);
    QCOMPARE(clicks.size(), 2000);
    QCOMPARE(summary.seed, 42u);
    double sumX = 0, sumY = 0;
    for (int i = 0; i < clicks.size(); ++i) {
        const QPoint at(clicks[i].x, clicks[i].y);
        const QPoint d = at - (i % 2 ? middle : corner);
        QVERIFY2(d.x() * d.x() + d.y() * d.y() <= 64, qPrintable(QString::number(i)));
        QVERIFY(QRect(0, 0, 1920, 1080).contains(at));
        if (i % 2) {
            sumX += at.x();
            sumY += at.y();
        }
    }
    QVERIFY(std::abs(sumX / 1000 - middle.x()) <= 0.05 * middle.x());
    QVERIFY(std::abs(sumY / 1000 - middle.y()) <= 0.05 * middle.y());
    QVERIFY(std::abs(sumX / 1000 - middle.x()) <= 0.05 * 8 * 2);

    const auto samePositions = [](const QVector<RecordingMouse::Click> &a,
                                  const QVector<RecordingMouse::Click> &b) {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            if (a[i].x != b[i].x || a[i].y != b[i].y)
                return false;
        }
        return true;
    };
    QVERIFY(samePositions(clicksOfARun(options).first, clicks));
    RunOptions otherSeed = options;
    otherSeed.seed = 43;
    QVERIFY(!samePositions(clicksOfARun(otherSeed).first, clicks));
    // Without a seed every run draws one of its own, and says which.
    RunOptions noSeed = options;
    noSeed.seed.reset();
    const auto [drawn, drawnSummary] = clicksOfARun(noSeed);
    RunOptions repeated = options;
    repeated.seed = drawnSummary.seed;
    QVERIFY(samePositions(clicksOfARun(repeated).first, drawn));
}

void TestClickRunner::noVariationGivesTheExactClicks()
{
    Rig rig;
    rig.points.append({point(5, 6, 0), point(1919, 1079, 0)});
    RunOptions options;
    options.rounds = 500;
    options.seed = 7; // a seed alone varies nothing
    runToItsEnd(rig, options);
    const QVector<RecordingMouse::Operation> ops = rig.mouse.operations();
    QCOMPARE(ops.size(), 3000);
    for (int i = 0; i < ops.size(); i += 3) {
        QCOMPARE(shape(ops.mid(i, 3)), QString("M DL UL"));
        QCOMPARE(QPoint(ops[i].x, ops[i].y), i % 6 ? QPoint(1919, 1079) : QPoint(5, 6));
    }
}

void TestClickRunner::stopFromASignalHandlerEndsAFastRun()
{
    Rig rig;
    rig.points.append(point(1, 1, 0));
    rig.runner.start();
    QTRY_VERIFY(rig.mouse.clickCount() >= 10);
    rig.runner.stopFromSignalHandler();
    QTRY_COMPARE(rig.runner.activeRuns(), 0);
    const int clicks = rig.mouse.clickCount();
    QTest::qWait(50);
    QCOMPARE(rig.mouse.clickCount(), clicks);
}

Q_DECLARE_METATYPE(RunOptions)

// The run never moves the pointer; the list's delays come in turn, or the given delay while the
// list is empty, each click of which counts as a pass.
void TestClickRunner::atThePointerTheRunClicksWithoutMoving_data()
{
    QTest::addColumn<QList<int>>("delays"); // the list's, one point each
    QTest::addColumn<RunOptions>("options");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<int>>("gaps"); // the delays after each click but the last

    RunOptions options;
    options.place = RunOptions::Place::Pointer;
    options.rounds = 2;
    QTest::newRow("listed delays")
        << QList<int>{30, 60} << options << "DL UL DL UL DL UL DL UL" << QList<int>{30, 60, 30};
    options.pointerDelay = std::chrono::milliseconds(40);
    options.rounds = 3;
    QTest::newRow("empty list") << QList<int>{} << options << "DL UL DL UL DL UL"
                                << QList<int>{40, 40};
    options.rounds = 1;
    options.button = MouseButton::Right;
    options.doubleClick = true;
    options.hold = std::chrono::milliseconds(10);
    options.jitterPx = 20; // of points, not of the pointer
    QTest::newRow("held right double, jitter")
        << QList<int>{0} << options << "DR UR DR UR" << QList<int>{};
}

void TestClickRunner::atThePointerTheRunClicksWithoutMoving()
{
    QFETCH(QList<int>, delays);
    QFETCH(RunOptions, options);
    QFETCH(QString, expected);
    QFETCH(QList<int>, gaps);
    QCOMPARE(gaps.size() + 1, expected.count('D') / (options.doubleClick ? 2 : 1));
    Rig rig;
    for (const int delay : delays)
        rig.points.append(point(700, 300, delay));
    const Clock::time_point started = Clock::now();
    const RunSummary summary = runToItsEnd(rig, options);
    const QVector<RecordingMouse::Operation> ops = rig.mouse.operations();
    QCOMPARE(shape(ops), expected);
    QCOMPARE(summary.rounds, options.rounds);
    QVector<RecordingMouse::Clock::time_point> presses;
    for (const RecordingMouse::Operation &op : ops) {
        if (op.kind == RecordingMouse::Operation::Down)
            presses.append(op.time);
    }
    // Each click comes no sooner than the delays before it allow.
    std::chrono::milliseconds earliest{0};
    for (int i = 0; i < gaps.size(); ++i) {
        earliest += std::chrono::milliseconds(gaps[i]);
        QVERIFY(presses[i + 1] - started >= earliest);
    }
}

namespace {

// A mouse that cannot tell where the pointer is, as on Wayland.
class BlindMouse final : public Mouse
{
public:
    void moveTo(int x, int y) override { recording.moveTo(x, y); }
    void press(MouseButton button) override { recording.press(button); }
    void release(MouseButton button) override { recording.release(button); }

    RecordingMouse recording;
};

} // namespace

void TestClickRunner::clicksOnTheProgramsOwnWindowsAreKeptOff_data()
{
    QTest::addColumn<bool>("atPointer");
    QTest::addColumn<QPoint>("at"); // the listed point, or where the user has the pointer
    QTest::addColumn<bool>("blind");
    QTest::addColumn<bool>("kept");

    // The windows: 0,0 to 199,99 and 400,0 to 499,99.
    QTest::newRow("a point on a window") << false << QPoint(100, 50) << false << true;
    QTest::newRow("a point on the other window") << false << QPoint(499, 99) << false << true;
    QTest::newRow("a point beside them") << false << QPoint(300, 50) << false << false;
    QTest::newRow("a point just below one") << false << QPoint(100, 100) << false << false;
    QTest::newRow("at the pointer, on a window") << true << QPoint(50, 50) << false << true;
    QTest::newRow("at the pointer, beside them") << true << QPoint(300, 50) << false << false;
    QTest::newRow("a mouse that cannot tell, over a window")
        << true << QPoint(50, 50) << true << true;
    QTest::newRow("a mouse that cannot tell, beside them")
        << true << QPoint(300, 50) << true << false;
}

// A click of a run on the program's own window would work the program itself: on Start, another
// run, and on Clear, the list gone. The run goes on as if it had clicked, and says how many it
// kept off.
void TestClickRunner::clicksOnTheProgramsOwnWindowsAreKeptOff()
{
    QFETCH(bool, atPointer);
    QFETCH(QPoint, at);
    QFETCH(bool, blind);
    QFETCH(bool, kept);
    PointList points;
    BlindMouse blindMouse;
    RecordingMouse seeingMouse;
    RecordingMouse &recording = blind ? blindMouse.recording : seeingMouse;
    Mouse &mouse = blind ? static_cast<Mouse &>(blindMouse) : seeingMouse;
    ClickRunner runner(points, mouse);
    runner.setOwnWindows({{QRect(0, 0, 200, 100), 1}, {QRect(400, 0, 100, 100), 2}}, nullptr);
    RunOptions options;
    options.rounds = 3;
    if (atPointer) {
        options.place = RunOptions::Place::Pointer;
        options.pointerDelay = 1ms;
        if (blind)
            runner.setPointerOverOwnWindow(kept);
        else
            seeingMouse.placePointer(at.x(), at.y());
    } else {
        points.append(point(at.x(), at.y(), 1));
    }
    std::mutex mutex;
    std::optional<RunSummary> summary;
    runner.start(options, [&](const RunSummary &ended) {
        std::lock_guard lock(mutex);
        summary = ended;
    });
    QTRY_COMPARE(runner.activeRuns(), 0);
    std::lock_guard lock(mutex);
    QVERIFY(summary);
    QCOMPARE(summary->rounds, 3);
    QCOMPARE(summary->clicks, kept ? 0 : 3);
    const QString pressed = shape(recording.operations());
    QCOMPARE(pressed.contains('D'), !kept);
    QCOMPARE(runner.takeProgress().keptOff, kept ? 3u : 0u);
    QCOMPARE(debugMessages().size(), kept ? 0 : 3);
}

QTEST_GUILESS_MAIN(TestClickRunner)
#include "tst_clickrunner.moc"
