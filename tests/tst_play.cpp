// SPDX-License-Identifier: MIT
#include "observedclicks.h"
#include "programdriver.h"
#include "xvfbserver.h"

#include <QtTest>

#include <csignal>

// The program's command line on a private X server: replays without a window, seen by an
// independent client, and the window opened with a file.
class TestPlay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void roundsGiveExactlyTheirClicksInOrder();
    void durationEndsThePlayOnTime_data();
    void durationEndsThePlayOnTime();
    void buttonsAreSeenAsSuch_data();
    void buttonsAreSeenAsSuch();
    void doubleClickPressesTwiceAtOneSpot();
    void holdKeepsTheButtonDown();
    void atThePointerEachClickGoesWhereThePointerIsThen();
    void signalsStopAtOnceWithNoClickAfter_data();
    void signalsStopAtOnceWithNoClickAfter();
    void badArgumentsAndUnreadableFilesSaySoAndClickNothing_data();
    void badArgumentsAndUnreadableFilesSaySoAndClickNothing();
    void aFileLargerThanAnyListIsRefused();
    void qtArgumentsReachTheToolkit();
    void helpAndVersionNeedNoDisplay();
    void withoutADisplayTheWindowAndAPlaySaySoAndExitOne_data();
    void withoutADisplayTheWindowAndAPlaySaySoAndExitOne();
    void fileOpensTheWindowWithItsPoints();
    void sigtermUnderTheImportReportEndsTheProgramWithItsList();
    void clickLinesOnlyWhenTheLoggingRulesAskForThem_data();
    void clickLinesOnlyWhenTheLoggingRulesAskForThem();

private:
    // Writes points.txt in the test's directory, replacing an earlier one, and returns its full
    // path.
    QString pointFile(const QByteArray &contents);
    void startPlay(QProcess &program, const QStringList &arguments);
    bool finishPlay(QProcess &program);

    // A new X server, directory and observer for each test and each data row, so clicks and
    // pointer positions do not carry over. The observer is declared last and goes first, as it is
    // a client of the server.
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<QTemporaryDir> workDir;
    std::unique_ptr<ObservedClicks> observed;
};

namespace {

// The counts of the line a play ends with, its only output: "12 clicks, 3 rounds, 0.031 s" and
// the line's end.
QRegularExpressionMatch summary(const QByteArray &output)
{
    // Captures 1, 2 and 3 are the clicks, the rounds and the seconds with three decimals; the seed
    // is optional. The pattern is anchored at both ends, so a further line of output makes the
    // match fail, and the tests check hasMatch() to catch that.
    return QRegularExpression(
               "^(\\d+) clicks?, (\\d+) rounds?, (\\d+\\.\\d{3}) s(, seed \\d+)?\\n$")
        .match(QString::fromUtf8(output));
}

} // namespace

void TestPlay::init()
{
    server = std::make_unique<XvfbServer>(QSize(1280, 800));
    workDir = std::make_unique<QTemporaryDir>();
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    // Watching starts before a test can launch the program, so the first click is not missed.
    observed = std::make_unique<ObservedClicks>();
    QVERIFY2(observed->start(*server, &error, true), qPrintable(error));
}

void TestPlay::cleanup()
{
    // The observer is let go while its server still runs; the other way round it would lose its
    // connection under its feet.
    observed.reset();
    server.reset();
    workDir.reset();
}

QString TestPlay::pointFile(const QByteArray &contents)
{
    const QString path = workDir->filePath("points.txt");
    QFile file(path);
    // qFatal() and not QVERIFY, whose bare return does not fit a function with a result. The
    // contents reach the disk when the QFile goes out of scope, before the caller gets the path.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The program gets the private server's environment, so its clicks stay off the developer's own
// desktop. It runs in the test's directory, where a plain "points.txt" on the command line is
// found. A failed check in here returns from this helper and not from the test that called it.
void TestPlay::startPlay(QProcess &program, const QStringList &arguments)
{
    program.setProcessEnvironment(server->environment());
    program.setWorkingDirectory(workDir->path());
    program.start(CLICKER_PATH, arguments);
    QVERIFY(program.waitForStarted());
}

// Waits for a play to end by itself; true when it exits cleanly.
bool TestPlay::finishPlay(QProcess &program)
{
    return program.waitForFinished(30000) && program.exitStatus() == QProcess::NormalExit &&
           program.exitCode() == 0;
}

void TestPlay::roundsGiveExactlyTheirClicksInOrder()
{
    // Three of the four points touch the edges of the 1280x800 screen: 1279 is its last column and
    // 799 its last row. Scaling that is off by one would move them.
    const QString file = pointFile("100,100,0,a\n1279,0,0,b\n0,799,2,c\n640,400,0,d\n");
    QProcess program;
    startPlay(program, {"--play", "--rounds", "3", file});
    QVERIFY(finishPlay(program));
    const QByteArray output = program.readAllStandardOutput();
    const QRegularExpressionMatch line = summary(output);
    QVERIFY2(line.hasMatch(), output.constData());
    // Four points in three rounds make 12 clicks.
    QCOMPARE(line.captured(1), QStringLiteral("12"));
    QCOMPARE(line.captured(2), QStringLiteral("3"));

    const QVector<QPoint> round = {{100, 100}, {1279, 0}, {0, 799}, {640, 400}};
    // The observer is a client of its own and may get the last events after the program has
    // exited, hence the retry.
    QTRY_COMPARE(observed->count(), 12);
    QTest::qWait(300); // the program has exited: nothing may follow
    QCOMPARE(observed->positions(), round + round + round);
    for (const ObservedClicks::Press &press : observed->presses())
        QCOMPARE(press.button, 1);
}

void TestPlay::durationEndsThePlayOnTime_data()
{
    QTest::addColumn<QByteArray>("points");
    // Both bounds are inclusive, so 2 and 2 in the second row ask for exactly two clicks.
    QTest::addColumn<int>("leastClicks");
    QTest::addColumn<int>("mostClicks");
    // One every 10 ms: no more than 100 fit in the second, none at or after its end. How close
    // a loaded machine comes to 100 is for the benchmarks to say.
    QTest::newRow("10 ms delays") << QByteArray("640,400,10,\n") << 1 << 100;
    // The second point's wait runs a minute past the end: the play ends with the second.
    QTest::newRow("a delay past the end") << QByteArray("640,400,10,\n900,500,60000,\n") << 2 << 2;
}

void TestPlay::durationEndsThePlayOnTime()
{
    QFETCH(QByteArray, points);
    QFETCH(int, leastClicks);
    QFETCH(int, mostClicks);
    const QString file = pointFile(points);
    QProcess program;
    startPlay(program, {"--play", "--duration", "1s", file});
    // The 30 seconds are shorter than the second row's delay of a minute, so a play that sat the
    // delay out would fail here.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QByteArray output = program.readAllStandardOutput();
    const QRegularExpressionMatch line = summary(output);
    QVERIFY2(line.hasMatch(), output.constData());

    // The number printed at the end has to be the number of presses that reached the server.
    QTRY_COMPARE_WITH_TIMEOUT(observed->count(), line.captured(1).toInt(), 30000);
    const int clicks = observed->count();
    QVERIFY2(clicks >= leastClicks && clicks <= mostClicks, qPrintable(QString::number(clicks)));
    // The play may not stop before its second is over, even when the last click came long before:
    // in the second row that is about 10 ms after the first.
    QVERIFY2(line.captured(3).toDouble() >= 1.0, output.constData());
}

void TestPlay::buttonsAreSeenAsSuch_data()
{
    QTest::addColumn<QString>("button");
    // The X server's numbers for the buttons, in which the middle one comes before the right.
    QTest::addColumn<int>("number");
    QTest::newRow("left") << "left" << 1;
    QTest::newRow("middle") << "middle" << 2;
    QTest::newRow("right") << "right" << 3;
}

void TestPlay::buttonsAreSeenAsSuch()
{
    QFETCH(QString, button);
    QFETCH(int, number);
    const QString file = pointFile("300,200,0,\n500,600,0,\n");
    QProcess program;
    startPlay(program, {"--play", "--rounds", "2", "--button", button, file});
    QVERIFY(finishPlay(program));
    QTRY_COMPARE(observed->count(), 4);
    // A release follows its press, so four presses seen do not mean that the releases have all
    // come in.
    QTRY_COMPARE(observed->releases().size(), 4);
    QCOMPARE(observed->positions(),
             (QVector<QPoint>{{300, 200}, {500, 600}, {300, 200}, {500, 600}}));
    // One loop over both lists: a click that let go of another button than it pressed would leave
    // the first one down.
    for (const ObservedClicks::Press &press : observed->presses() + observed->releases())
        QCOMPARE(press.button, number);
}

void TestPlay::doubleClickPressesTwiceAtOneSpot()
{
    const QString file = pointFile("300,200,0,\n700,100,0,\n");
    QProcess program;
    startPlay(program, {"--play", "--rounds", "1", "--double", file});
    QVERIFY(finishPlay(program));
    // Two points, one round and two presses at each make 4.
    QTRY_COMPARE(observed->count(), 4);
    QTRY_COMPARE(observed->releases().size(), 4);
    // Time for a surplus press to arrive before the positions are compared.
    QTest::qWait(300);
    QCOMPARE(observed->positions(),
             (QVector<QPoint>{{300, 200}, {300, 200}, {700, 100}, {700, 100}}));
    // The first two presses are the pair at 300, 200. Their times are the server's, so a slow
    // observer does not stretch the gap between them.
    const QVector<ObservedClicks::Press> presses = observed->presses();
    // Inside the double-click time of the usual desktops (400 ms), also on a loaded machine.
    QVERIFY2(int(presses[1].serverTime - presses[0].serverTime) < 400,
             qPrintable(QString::number(presses[1].serverTime - presses[0].serverTime)));
    const QByteArray output = program.readAllStandardOutput();
    QCOMPARE(summary(output).captured(1), QStringLiteral("2")); // two points clicked
}

void TestPlay::holdKeepsTheButtonDown()
{
    const QString file = pointFile("300,200,0,\n");
    QProcess program;
    startPlay(program, {"--play", "--rounds", "3", "--hold", "50", file});
    QVERIFY(finishPlay(program));
    // The release is the last event of a click, so once three have come the three presses are
    // there too.
    QTRY_COMPARE(observed->releases().size(), 3);
    const QVector<ObservedClicks::Press> presses = observed->presses();
    const QVector<ObservedClicks::Press> releases = observed->releases();
    // Checked before the loop below indexes both lists up to 2.
    QCOMPARE(presses.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Presses and releases of a single button alternate, so the release at index i belongs to
        // the press at index i. With 50 ms asked for, the lower limit of 40 leaves 10 ms for a
        // press that was stamped late.
        const int held = int(releases[i].serverTime - presses[i].serverTime);
        // The server stamps each event as it takes it in; a busy server may take the press a
        // little late, never the release early.
        QVERIFY2(held >= 40 && held < 1000, qPrintable(QString::number(held)));
        // The pointer has not moved while the button was down; otherwise the click would be a
        // drag.
        QCOMPARE(releases[i].position, QPoint(300, 200));
    }
}

// The pointer is moved on only once a click has been seen where it is: the clicks follow it in
// order, and none goes to the listed point.
void TestPlay::atThePointerEachClickGoesWhereThePointerIsThen()
{
    // The listed 20, 20 is none of the places below, so a click that went there would be caught as
    // out of order. Without rounds or a duration the play goes on until it is told to stop.
    const QString file = pointFile("20,20,100,\n");
    const QVector<QPoint> places{{200, 150}, {900, 600}, {450, 700}};
    const auto movePointer = [this](QPoint place) {
        QProcess tool;
        tool.setProcessEnvironment(server->environment());
        // With --sync the tool returns once the pointer has moved, so the next click can be
        // expected at the new place.
        tool.start("xdotool",
                   {"mousemove", "--sync", QString::number(place.x()), QString::number(place.y())});
        return tool.waitForFinished(20000) && tool.exitCode() == 0;
    };
    // Before the program starts, so that its first click already finds the pointer at the first
    // place.
    QVERIFY(movePointer(places[0]));
    QProcess program;
    startPlay(program, {"--play", "--at-pointer", file});
    for (int i = 0; i < places.size(); ++i) {
        if (i > 0)
            QVERIFY(movePointer(places[i]));
        QTRY_VERIFY_WITH_TIMEOUT(observed->positions().contains(places[i]), 30000);
    }
    // SIGTERM, which a play answers by ending with status 0, as finishPlay() asks.
    program.terminate();
    QVERIFY(finishPlay(program));
    const QVector<QPoint> positions = observed->positions();
    // Walks through the places forwards and does not go back. Several clicks at one place are
    // fine: 200,150 twice and then 900,600 leave the index at 1. Another 200,150 after that, or a
    // click at 20,20, runs it up to 3, past the last place, and the check fails.
    int place = 0;
    for (const QPoint &position : positions) {
        while (place < places.size() && position != places[place])
            ++place;
        QVERIFY2(place < places.size(), qPrintable(QStringLiteral("a click at %1,%2 out of order")
                                                       .arg(position.x())
                                                       .arg(position.y())));
    }
}

void TestPlay::signalsStopAtOnceWithNoClickAfter_data()
{
    QTest::addColumn<int>("signal");
    // The delay of the one point, in milliseconds: with 0 the signal comes amid a stream of
    // clicks, with 60000 while the program sits waiting.
    QTest::addColumn<int>("delay");
    QTest::newRow("Ctrl+C while clicking") << int(SIGINT) << 0;
    QTest::newRow("SIGTERM while clicking") << int(SIGTERM) << 0;
    QTest::newRow("Ctrl+C in a minute's delay") << int(SIGINT) << 60000;
    QTest::newRow("SIGTERM in a minute's delay") << int(SIGTERM) << 60000;
}

void TestPlay::signalsStopAtOnceWithNoClickAfter()
{
    QFETCH(int, signal);
    QFETCH(int, delay);
    const QString file = pointFile(QStringLiteral("640,400,%1,\n").arg(delay).toUtf8());
    QProcess program;
    startPlay(program, {"--play", file});
    // Fifty clicks show that the fast play is well under way. With the long delay one click is all
    // that can come, and after it the program is in its wait.
    QTRY_VERIFY_WITH_TIMEOUT(observed->count() >= (delay ? 1 : 50), 30000);
    ::kill(pid_t(program.processId()), signal);
    // A minute's delay would hold this up.
    QVERIFY(program.waitForFinished(5000));
    // The program has to catch the signal and finish by itself; a process killed by it would count
    // as crashed.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray output = program.readAllStandardOutput();
    const QRegularExpressionMatch line = summary(output);
    QVERIFY2(line.hasMatch(), output.constData());
    // None comes after the ones it counted. (Under AddressSanitizer on a loaded machine part of a
    // fast run's presses fail to reach the observer, so only the excess is checked.)
    const int reported = line.captured(1).toInt();
    // No count can be -1, so the loop below runs at least once.
    int seen = -1;
    // Polls every half second until two counts in a row agree, for 30 seconds at most. With counts
    // of 48, 60 and 60 it stops at the third, and seen is 60.
    for (QDeadlineTimer settled(30000); !settled.hasExpired() && observed->count() != seen;) {
        seen = observed->count();
        QTest::qWait(500);
    }
    QVERIFY2(seen <= reported && seen > 0,
             qPrintable(QStringLiteral("%1 seen, %2 made").arg(seen).arg(reported)));
    if (delay)
        QCOMPARE(observed->count(), 1);
}

void TestPlay::badArgumentsAndUnreadableFilesSaySoAndClickNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    // 2 for arguments the program does not take, 1 for a file it cannot read or play.
    QTest::addColumn<int>("status");
    // A part of the message is enough: the check looks for it anywhere in the error output.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("contents"); // of points.txt
    const QByteArray good = "640,400,0,\n";
    QTest::newRow("negative rounds")
        << QStringList{"--play", "--rounds", "-3", "points.txt"} << 2
        << "--rounds takes a whole number of 1 or more, not '-3'" << good;
    QTest::newRow("unparsable duration")
        << QStringList{"--play", "--duration", "5 minutes", "points.txt"} << 2 << "not '5 minutes'"
        << good;
    QTest::newRow("unknown button") << QStringList{"--play", "--button", "fourth", "points.txt"}
                                    << 2 << "--button takes left, right or middle" << good;
    QTest::newRow("unknown option")
        << QStringList{"--play", "--fast", "points.txt"} << 2 << "fast" << good;
    // A good points.txt lies in the directory here too; the file that was named is what counts.
    QTest::newRow("missing file") << QStringList{"--play", "no such file.txt"} << 1
                                  << "cannot read no such file.txt: No such file or directory"
                                  << good;
    QTest::newRow("a directory") << QStringList{"--play", "."} << 1 << "cannot read .:" << good;
    // Lines that would click where their zeros are.
    QTest::newRow("a spreadsheet's header")
        << QStringList{"--play", "points.txt"} << 1
        << "cannot play points.txt: line 1 holds no point (x,y,delay,note)"
        << "x,y,delay,note\n" + good;
    QTest::newRow("a decimal") << QStringList{"--play", "points.txt"} << 1
                               << "line 3 holds no point (500.5,300,10,typo)"
                               << good + "\n500.5,300,10,typo\n";
    QTest::newRow("a log of one number a line")
        << QStringList{"--play", "points.txt"} << 1 << "points.txt is not a point file"
        << QByteArray("640\n400\n");
    // The file begins with a good line, which does not save it: the zero bytes after it make the
    // whole file unfit.
    QTest::newRow("not text") << QStringList{"--play", "points.txt"} << 1
                              << "points.txt is not a point file: it is not text"
                              << good + QByteArray(64, '\0') + ",,,\n";
    // Quoted as the terminal cannot take it for its own commands.
    QTest::newRow("control characters")
        << QStringList{"--play", "points.txt"} << 1 << "line 2 holds no point (\\x1B]0;title\\x07)"
        << good + "\x1b]0;title\x07\n";
}

// Sparse, so that it takes no room.
void TestPlay::aFileLargerThanAnyListIsRefused()
{
    const QString file = pointFile("100,100,10,a\n");
    // 3 GiB, or 3221225472 bytes, which is more than a 32-bit int holds; the shift is done in 64
    // bits for that reason. The first line stays a valid point, so what the program objects to is
    // the size.
    QVERIFY(QFile::resize(file, qint64(3) << 30));
    QProcess program;
    startPlay(program, {"--play", file});
    QVERIFY(program.waitForFinished(30000));
    QFile::remove(file);
    QCOMPARE(program.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(errors.contains("cannot read") && errors.contains("larger than 512 MB"),
             qPrintable(errors));
    // No summary line, as no play took place.
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QCOMPARE(observed->count(), 0);
}

void TestPlay::badArgumentsAndUnreadableFilesSaySoAndClickNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QByteArray, contents);
    // The returned path is not needed: the rows name the file relative to the working directory
    // that startPlay() sets.
    pointFile(contents);
    QProcess program;
    startPlay(program, arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), status);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(errors.contains(message), qPrintable(errors));
    // The program's own message has to come first, ahead of anything the toolkit may print.
    QVERIFY2(errors.startsWith("clicker: "), qPrintable(errors));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    // Gives a click made by mistake the time to reach the observer; a zero read at once would
    // prove little.
    QTest::qWait(200);
    QCOMPARE(observed->count(), 0);
}

void TestPlay::qtArgumentsReachTheToolkit()
{
    const QString file = pointFile("640,400,0,\n");
    {
        // Taken by the toolkit, so not an unknown option of ours.
        QProcess program;
        // The one point in two rounds gives the 2 clicks awaited below, so the arguments after the
        // toolkit's own are still read.
        startPlay(program, {"-platform", "xcb", "--play", "--rounds", "2", file});
        QVERIFY(finishPlay(program));
        QTRY_COMPARE(observed->count(), 2);
    }
    {
        // And acted on: there is no such platform to load.
        QProcess program;
        startPlay(program, {"-platform", "nosuchplatform", "--play", "--rounds", "1", file});
        QVERIFY(program.waitForFinished(30000));
        // Qt aborts when it cannot load a platform, which is no normal exit, so a crash and an
        // error status are both accepted.
        QVERIFY(program.exitStatus() != QProcess::NormalExit || program.exitCode() != 0);
        QVERIFY(QString::fromLocal8Bit(program.readAllStandardError()).contains("nosuchplatform"));
    }
}

void TestPlay::helpAndVersionNeedNoDisplay()
{
    QProcessEnvironment environment = server->environment();
    environment.remove("DISPLAY");
    // An argument and a piece of the text it has to print.
    const QList<std::pair<QString, QString>> cases = {
        {"--help", "--jitter-px <R>"}, {"-h", "--play"}, {"--version", "clicker 0.1.0"}};
    for (const auto &[argument, expected] : cases) {
        QProcess program;
        program.setProcessEnvironment(environment);
        // Not through startPlay(), which would put the server's display back into the environment.
        program.start(CLICKER_PATH, {argument});
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        const QString output = QString::fromUtf8(program.readAllStandardOutput());
        QVERIFY2(output.contains(expected), qPrintable(output));
    }
}

void TestPlay::withoutADisplayTheWindowAndAPlaySaySoAndExitOne_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("window") << QStringList{};
    QTest::newRow("window with a file") << QStringList{"points.txt"};
    QTest::newRow("play") << QStringList{"--play", "points.txt"};
}

// 2 is for bad arguments; a missing display is not one.
void TestPlay::withoutADisplayTheWindowAndAPlaySaySoAndExitOne()
{
    QFETCH(QStringList, arguments);
    pointFile("600,300,0,a\n");
    QProcessEnvironment environment = server->environment();
    // Both variables go, so that a session the tests are run from cannot lend the program its
    // display.
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(workDir->path());
    program.start(CLICKER_PATH, arguments);
    QVERIFY(program.waitForFinished(30000));
    // Qt's own answer to a missing display is to abort. A normal exit shows that the program found
    // out first and said so itself.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(errors.startsWith("No X display to show the window on"), qPrintable(errors));
}

void TestPlay::fileOpensTheWindowWithItsPoints()
{
    ProgramDriver program(*server);
    const QByteArray points = "600,300,200,first\n900,500,150,second\n";
    QFile file(QDir(workDir->path()).filePath("list.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(points) == points.size());
    // Closed before the program starts, as the points may still be in the buffer until then.
    file.close();
    QVERIFY(program.start({}, {file.fileName()}));
    // Closing the window saves its list: the imported points.
    QVERIFY(program.terminate());
    // Byte for byte what was imported, so the order, the delays and the notes have survived the
    // way in and out.
    QCOMPARE(program.exitFile(), points);
}

// A logout while the report of the file's faulty line waits for its OK.
void TestPlay::sigtermUnderTheImportReportEndsTheProgramWithItsList()
{
    ProgramDriver program(*server);
    QFile file(QDir(workDir->path()).filePath("list.txt"));
    // The delay of the second line is no number, which is what the import reports.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("600,300,200,first\n1,2,x,a\n") > 0);
    file.close();
    QVERIFY(program.start({}, {file.fileName()}));
    // The signal has to arrive while the report is open, so the test waits for that window first.
    QTRY_VERIFY_WITH_TIMEOUT(program.windowShown("导入"), 20000);
    QVERIFY(program.terminate());
    // The faulty line is kept with a delay of 0 in place of the x, and it is saved although nobody
    // has answered the report.
    QCOMPARE(program.exitFile(), QByteArray("600,300,200,first\n1,2,0,a\n"));
}

void TestPlay::clickLinesOnlyWhenTheLoggingRulesAskForThem_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<bool>("lines");
    QTest::newRow("window") << true << "" << false;
    QTest::newRow("window, debug lines on") << true << "default.debug=true" << true;
    QTest::newRow("play") << false << "" << false;
    QTest::newRow("play, debug lines on") << false << "default.debug=true" << true;
}

// The debug line of each click ("x y delay" on the 0..65535 scale) goes to stderr only when
// QT_LOGGING_RULES asks for it: a desktop session keeps stderr for good.
void TestPlay::clickLinesOnlyWhenTheLoggingRulesAskForThem()
{
    QFETCH(bool, window);
    QFETCH(QString, rules);
    QFETCH(bool, lines);
    const QString errors = workDir->filePath("errors.txt");
    // Holds just the one extra variable. The driver is handed it as it is; for a play it is merged
    // into the server's environment below.
    QProcessEnvironment environment;
    environment.insert("QT_LOGGING_RULES", rules);
    if (window) {
        ProgramDriver program(*server, workDir->path());
        program.sendErrorsTo(errors);
        QVERIFY(program.start(environment));
        QVERIFY(program.pressKeys({"Tab"}));
        QVERIFY(program.addPoint({"700", "500", "10", "x"}));
        QVERIFY(program.pressStart());
        // As many clicks as the check at the end wants lines.
        QTRY_VERIFY(observed->count() >= 3);
        QVERIFY(program.pressKeys({"F8"}));
        QVERIFY(program.terminate());
    } else {
        QProcess program;
        program.setStandardErrorFile(errors);
        QProcessEnvironment combined = server->environment();
        // Adds the rules to the server's variables; a name present in both takes the value from
        // here.
        combined.insert(environment);
        program.setProcessEnvironment(combined);
        program.setWorkingDirectory(workDir->path());
        // One point in three rounds: three clicks, and so three lines when they are asked for.
        program.start(CLICKER_PATH, {"--play", "--rounds", "3", pointFile("700,500,10,x\n")});
        QVERIFY(finishPlay(program));
    }
    // Read after either program has ended, when nothing more is added to it.
    QFile log(errors);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromLocal8Bit(log.readAll());
    // Counts whole lines of two numbers and the delay of 10 that both points have. The first two
    // are left open, because they are on the 0..65535 scale and not the 700 and 500 of the list.
    const int clickLines = int(
        logged.count(QRegularExpression("^\\d+ \\d+ 10$", QRegularExpression::MultilineOption)));
    if (lines)
        QVERIFY2(clickLines >= 3, qPrintable(logged));
    else
        QVERIFY2(clickLines == 0, qPrintable(logged));
}

// The test process opens no window and needs no display of its own; what it tests runs in other
// processes on the private server.
QTEST_GUILESS_MAIN(TestPlay)
#include "tst_play.moc"
