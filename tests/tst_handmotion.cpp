// SPDX-License-Identifier: MIT
#include "observedclicks.h"
#include "xvfbserver.h"

#include <QtTest>

#include <csignal>
#include <memory>

// A hand on the mouse ends a play that asks for it, and nothing else does. The program runs on a
// Xephyr inside an Xvfb: xdotool moving the Xvfb's pointer over Xephyr's window moves the inner
// pointer through Xephyr's own mouse, as a person's hand would; the program's clicks and xdotool
// on the inner server go through XTest.
class TestHandMotion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void handMoveEndsAPlayThatAsksWithNoPressAfter();
    void handMoveEndsAPlayWithoutPauses_data();
    void handMoveEndsAPlayWithoutPauses();
    void aSlowHandOverAFastRunIsSeen();
    void syntheticMovesLeaveThePlayGoing_data();
    void syntheticMovesLeaveThePlayGoing();
    void withoutTheOptionAHandMoveChangesNothing();

private:
    void startPlay(QProcess &program, const QStringList &options, int delay = 400);
    // Waits until `count` presses more than `since` have been seen.
    bool pressesGrowBy(int since, int count);
    bool moveHand(QPoint to);

    std::unique_ptr<XvfbServer> host;
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<ObservedClicks> observed;
    std::unique_ptr<QTemporaryDir> workDir;
};

void TestHandMotion::init()
{
    host = std::make_unique<XvfbServer>(QSize(1024, 768));
    server = std::make_unique<XvfbServer>(QSize(800, 600), host.get());
    workDir = std::make_unique<QTemporaryDir>();
    QString error;
    QVERIFY2(host->start(&error), qPrintable(error));
    QVERIFY2(server->start(&error), qPrintable(error));
    observed = std::make_unique<ObservedClicks>();
    QVERIFY2(observed->start(*server, &error), qPrintable(error));
}

void TestHandMotion::cleanup()
{
    observed.reset();
    server.reset();
    host.reset();
    workDir.reset();
}

// Two points far apart, so that every click is a move of the program's own of some 220 px.
void TestHandMotion::startPlay(QProcess &program, const QStringList &options, int delay)
{
    const QString path = workDir->filePath("points.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("200,200,%1,a\n400,300,%1,b\n").arg(delay).toUtf8());
    file.close();
    program.setProcessEnvironment(server->environment());
    program.start(CLICKER_PATH, QStringList{"--play"} + options + QStringList{path});
    QVERIFY(program.waitForStarted());
}

bool TestHandMotion::pressesGrowBy(int since, int count)
{
    QDeadlineTimer deadline(30000);
    while (observed->count() < since + count) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Xephyr's window lies at the Xvfb's corner, so its pixels and the inner server's are the same.
bool TestHandMotion::moveHand(QPoint to)
{
    return host->xdotool({"mousemove", QString::number(to.x()), QString::number(to.y())});
}

void TestHandMotion::handMoveEndsAPlayThatAsksWithNoPressAfter()
{
    QProcess program;
    startPlay(program, {"--stop-on-move"});
    QVERIFY(pressesGrowBy(0, 3)); // its own moves between the points have not stopped it
    QVERIFY(moveHand({650, 500}));
    const int atMove = observed->count();
    QVERIFY2(program.waitForFinished(10000), "the play goes on after the hand moved");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(program.readAllStandardError().contains("moved by hand"), "no word of the reason");
    const QByteArray output = program.readAllStandardOutput();
    const QRegularExpressionMatch line =
        QRegularExpression("^(\\d+) clicks?").match(QString::fromUtf8(output));
    QVERIFY2(line.hasMatch(), output.constData());
    // A click already on its way when the hand moved may land; none after.
    QTest::qWait(500);
    QVERIFY2(
        observed->count() <= atMove + 1,
        qPrintable(QStringLiteral("%1 presses after the move").arg(observed->count() - atMove)));
    QCOMPARE(observed->count(), line.captured(1).toInt());
}

// Without pauses the run's moves and the hand's reach the server together; the hand's own travel
// tells them apart. (The observer cannot keep up with every press at this rate.)
void TestHandMotion::handMoveEndsAPlayWithoutPauses_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("listed points") << QStringList{"--stop-on-move"};
    QTest::newRow("at the pointer") << QStringList{"--stop-on-move", "--at-pointer"};
}

void TestHandMotion::handMoveEndsAPlayWithoutPauses()
{
    QFETCH(QStringList, options);
    QProcess program;
    startPlay(program, options, 0);
    QVERIFY(pressesGrowBy(0, 50));
    QTest::qWait(300); // its own moves go on
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(moveHand({650, 500}));
    QVERIFY2(program.waitForFinished(10000), "the play goes on after the hand moved");
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(program.readAllStandardError().contains("moved by hand"), "no word of the reason");
}

// At the pointer the run does not move it, and the hand moves it by 2 px at a time, a few clicks
// apart: its moves add up while it keeps moving.
void TestHandMotion::aSlowHandOverAFastRunIsSeen()
{
    QVERIFY(moveHand({300, 300}));
    QProcess program;
    startPlay(program, {"--stop-on-move", "--at-pointer"}, 20);
    QVERIFY(pressesGrowBy(0, 5));
    QStringList steps;
    for (int step = 0; step < 10; ++step)
        steps << "mousemove_relative"
              << "2"
              << "0"
              << "sleep"
              << "0.03";
    QVERIFY(host->xdotool(steps));
    QVERIFY2(program.waitForFinished(10000), "the play goes on after the hand moved");
    QVERIFY2(program.readAllStandardError().contains("moved by hand"), "no word of the reason");
}

void TestHandMotion::syntheticMovesLeaveThePlayGoing_data()
{
    QTest::addColumn<QStringList>("xdotool"); // on the inner server
    QTest::newRow("XTest, relative") << QStringList{"mousemove_relative", "--", "150", "120"};
    QTest::newRow("XTest, clicking elsewhere")
        << QStringList{"mousemove", "600", "100", "click", "2"};
}

void TestHandMotion::syntheticMovesLeaveThePlayGoing()
{
    QFETCH(QStringList, xdotool);
    QProcess program;
    startPlay(program, {"--stop-on-move"});
    QVERIFY(pressesGrowBy(0, 2));
    QVERIFY(server->xdotool(xdotool));
    QVERIFY(pressesGrowBy(observed->count(), 3));
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
    QVERIFY(!program.readAllStandardError().contains("moved by hand"));
}

void TestHandMotion::withoutTheOptionAHandMoveChangesNothing()
{
    QProcess program;
    startPlay(program, {});
    QVERIFY(pressesGrowBy(0, 2));
    QVERIFY(moveHand({650, 500}));
    QVERIFY(pressesGrowBy(observed->count(), 3));
    QCOMPARE(program.state(), QProcess::Running);
    ::kill(pid_t(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(10000));
}

QTEST_GUILESS_MAIN(TestHandMotion)
#include "tst_handmotion.moc"
