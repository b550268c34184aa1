// SPDX-License-Identifier: MIT
#include "monotonicclock.h"
#include "observedclicks.h"
#include "programdriver.h"
#include "xvfbserver.h"

#include <QtTest>

namespace {

const QString recordingTitle = QStringLiteral("正在录制");

struct Point
{
    QPoint position;
    int ms;
};

QVector<Point> pointsOf(const QByteArray &file)
{
    QVector<Point> points;
    for (const QByteArray &line : file.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() == 4)
            points.append({{fields[0].toInt(), fields[1].toInt()}, fields[2].toInt()});
    }
    return points;
}

} // namespace

// Recording with the real program on a private X server: the clicks are made through the server
// by xdotool, as a person would make them, and an independent client watches where they land.
class TestRecordEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordedClicksAreReplayedWhereAndWhenTheyWereMade();
    void recordingIsRefusedWhileARunClicks();

private:
    QRect windowGeometry();

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<ProgramDriver> program;
};

void TestRecordEndToEnd::init()
{
    server = std::make_unique<XvfbServer>(QSize(1280, 800));
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    program = std::make_unique<ProgramDriver>(*server);
}

void TestRecordEndToEnd::cleanup()
{
    program.reset();
    server.reset();
}

QRect TestRecordEndToEnd::windowGeometry()
{
    QString shell;
    if (!program->xdotool({"getwindowgeometry", "--shell", program->windowId()}, &shell))
        return {};
    QMap<QString, int> values;
    for (const QString &line : shell.split('\n')) {
        const QStringList pair = line.split('=');
        if (pair.size() == 2)
            values[pair[0]] = pair[1].toInt();
    }
    return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
}

void TestRecordEndToEnd::recordedClicksAreReplayedWhereAndWhenTheyWereMade()
{
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(*server, &error), qPrintable(error));
    QVERIFY(program->start());
    QVERIFY(program->pressKeys({"Tab"})); // into the x field, from where Start is reached
    const QRect window = windowGeometry();
    QVERIFY(!window.isEmpty());

    QVERIFY(program->pressKeys({"F6"}));
    QVERIFY(program->xdotool({"search", "--sync", "--onlyvisible", "--name", recordingTitle}));

    // Six clicks; the third lands on the program's own window, on its margin where it does
    // nothing. After the last one, F6 ends the recording.
    const QPoint own(window.left() + 4, window.center().y());
    const QVector<QPoint> spots = {{600, 100}, {1200, 700}, own, {800, 400}, {1279, 0}, {700, 790}};
    const QVector<int> gaps = {50, 400, 120, 250, 80, 300}; // the last one until F6
    QStringList steps;
    for (int i = 0; i < spots.size(); ++i) {
        QVERIFY(i == 2 || !window.contains(spots[i]));
        // A press and a release: xdotool's click would wait 100 ms more after each.
        steps += {"mousemove", QString::number(spots[i].x()), QString::number(spots[i].y())};
        steps += {"mousedown", "1", "mouseup", "1", "sleep", QString::number(gaps[i] / 1000.0)};
    }
    steps += {"key", "F6"};
    const qint64 clicksBegan = monotonicMicroseconds();
    QVERIFY(program->xdotool(steps));
    QTRY_VERIFY(!program->windowShown(recordingTitle));
    const qint64 recordingEnded = monotonicMicroseconds();
    QCOMPARE(observed.count(), 6);

    // The five clicks outside, each waiting until the next one was made: as long as the
    // server saw between them (xdotool may sleep longer than asked on a busy machine), and the
    // last one until F6.
    const QVector<ObservedClicks::Press> made = observed.presses();
    const QVector<int> outside = {0, 1, 3, 4, 5};
    QVector<Point> expected;
    for (int i = 0; i < outside.size(); ++i) {
        const ObservedClicks::Press &press = made[outside[i]];
        const int gap = i + 1 < outside.size()
                            ? int(made[outside[i + 1]].serverTime - press.serverTime)
                            : gaps.last();
        expected.append({press.position, gap});
    }

    // A replay, stopped after its first round.
    const qint64 startPressed = monotonicMicroseconds();
    QVERIFY(program->pressStart());
    QTRY_VERIFY_WITH_TIMEOUT(observed.count() >= 6 + expected.size() + 1, 20000);
    QVERIFY(program->pressKeys({"F8"}));
    const QVector<ObservedClicks::Press> presses = observed.presses();

    QVERIFY(program->terminate());
    const QByteArray file = program->exitFile();
    const QVector<Point> points = pointsOf(file);
    QCOMPARE(points.size(), expected.size());
    QVERIFY2(file.contains(",无\n"), file.constData()); // the note field's text
    // The waits between the clicks come from the events' own times, which no load changes.
    for (int i = 0; i + 1 < expected.size(); ++i) {
        QCOMPARE(points[i].position, expected[i].position);
        QVERIFY2(std::abs(points[i].ms - expected[i].ms) <= 1,
                 qPrintable(QStringLiteral("recorded wait of point %1: %2 ms, not %3 ms")
                                .arg(i)
                                .arg(points[i].ms)
                                .arg(expected[i].ms)));
    }
    // The last one waits from the moment its press reached the program until F6 ended the
    // recording, both of which a loaded machine may delay: no longer than from the last press
    // (at least as long after the clicks began as the server saw between the first and the last)
    // until the title showed the end; and not much shorter than xdotool's sleep before F6.
    const Point &last = points.last();
    QCOMPARE(last.position, expected.last().position);
    const qint64 lastPressAfterBegin = qint64(made[5].serverTime - made[0].serverTime) * 1000;
    const int latest = int((recordingEnded - clicksBegan - lastPressAfterBegin) / 1000) + 1;
    QVERIFY2(last.ms >= gaps.last() / 2 && last.ms <= latest,
             qPrintable(QStringLiteral("%1 ms, not within %2 to %3")
                            .arg(last.ms)
                            .arg(gaps.last() / 2)
                            .arg(latest)));

    // The replay clicks the same pixels in order, each no sooner after Start than the recorded
    // waits before it add up to. How closely it keeps the rhythm is for the benchmarks to say:
    // on a loaded machine a late click makes the next gap short, as the schedule catches up.
    qint64 scheduled = 0;
    for (int i = 0; i < expected.size(); ++i) {
        const ObservedClicks::Press &replayed = presses[6 + i];
        QCOMPARE(replayed.position, expected[i].position);
        QVERIFY2(replayed.microseconds - startPressed >= scheduled * 1000,
                 qPrintable(QStringLiteral("replayed click %1 came %2 us after Start, due %3 ms")
                                .arg(i)
                                .arg(replayed.microseconds - startPressed)
                                .arg(scheduled)));
        scheduled += points[i].ms;
    }
}

// A run's own clicks never become points: Record is refused while one goes.
void TestRecordEndToEnd::recordingIsRefusedWhileARunClicks()
{
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(*server, &error), qPrintable(error));
    QVERIFY(program->start());
    QVERIFY(program->pressKeys({"Tab"}));
    QVERIFY(program->addPoint({"900", "600", "0", "fast"}));
    QVERIFY(program->pressStart());
    QTRY_VERIFY(observed.count() >= 100);

    QVERIFY(program->pressKeys({"F6"}));
    // Long enough for a recording, had it begun, to see hundreds of the run's clicks.
    const int afterF6 = observed.count();
    QTRY_VERIFY(observed.count() > afterF6 + 500);
    QVERIFY(!program->windowShown(recordingTitle));
    QVERIFY(program->pressKeys({"F8"}));
    QVERIFY(program->terminate());
    QCOMPARE(program->exitFile(), QByteArray("900,600,0,fast\n"));
}

QTEST_GUILESS_MAIN(TestRecordEndToEnd)
#include "tst_recordendtoend.moc"
