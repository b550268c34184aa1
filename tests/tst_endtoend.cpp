// SPDX-License-Identifier: MIT
#include "observedclicks.h"
#include "programdriver.h"
#include "xvfbserver.h"

#include <QtTest>

// The real program on a private X server, driven from outside with xdotool as a person would:
// keys and clicks go through the server, and an independent client watches where clicks land.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void windowShowsWithItsTitleAndSize();
    void windowSpeaksTheChosenLanguage_data();
    void windowSpeaksTheChosenLanguage();
    void commandLineSpeaksTheWindowsLanguage_data();
    void commandLineSpeaksTheWindowsLanguage();
    void typedPointsSurviveSigtermAndImportBringsThemBack();
    void startClicksThePointsInOrderUntilStop();
    void f8StopsAFastRunWhileAnotherWindowHasTheFocus();
    void f7AddsThePointerPositionsInOrder();
    void editOpenAtTheEndIsSaved_data();
    void editOpenAtTheEndIsSaved();
    void closingTheOverlayAsAWindowManagerDoesEndsPicking();

private:
    bool focusAnotherProgram(QProcess &other);
    bool startWithPoints(const QList<QStringList> &points);
    static int clicksAfterStop(ObservedClicks &observed);

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<ProgramDriver> program;
};

void TestEndToEnd::init()
{
    server = std::make_unique<XvfbServer>(QSize(1280, 800));
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    program = std::make_unique<ProgramDriver>(*server);
}

void TestEndToEnd::cleanup()
{
    program.reset();
    server.reset();
}

// Starts the program and adds `points` (x, y, delay and note each) through the entry fields,
// leaving the focus in the x field.
bool TestEndToEnd::startWithPoints(const QList<QStringList> &points)
{
    if (!program->start() || !program->pressKeys({"Tab"}))
        return false;
    for (const QStringList &fields : points) {
        if (!program->addPoint(fields))
            return false;
    }
    return true;
}

// Clicks may go on until Stop has reached the program (a loaded machine may take a while): they
// have ceased once a second passes without one, far longer than a loaded machine holds up a run
// of these delays. After that, a stopped run must stay silent for many of its delays.
int TestEndToEnd::clicksAfterStop(ObservedClicks &observed)
{
    int seen = observed.count();
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired();) {
        QTest::qWait(1000);
        const int now = observed.count();
        if (now == seen)
            break;
        seen = now;
    }
    QTest::qWait(600);
    return observed.count() - seen;
}

// Starts xev beside the program and gives it the keyboard.
bool TestEndToEnd::focusAnotherProgram(QProcess &other)
{
    other.setProcessEnvironment(server->environment());
    other.start("xev", {"-geometry", "200x200+400+0"});
    QString otherWindow;
    return program->xdotool({"search", "--sync", "--onlyvisible", "--name", "Event Tester"},
                            &otherWindow) &&
           program->xdotool({"windowfocus", "--sync", otherWindow});
}

void TestEndToEnd::windowShowsWithItsTitleAndSize()
{
    QVERIFY(program->start());
    QString title, geometry;
    QVERIFY(program->xdotool({"getwindowname", program->windowId()}, &title));
    QCOMPARE(title, QStringLiteral("鼠标连点器"));
    QVERIFY(program->xdotool({"getwindowgeometry", "--shell", program->windowId()}, &geometry));
    // The form asks for 338 x 662; the layout may need more width for the fonts at hand.
    const QRegularExpressionMatch size =
        QRegularExpression("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)").match(geometry);
    QVERIFY2(size.hasMatch(), qPrintable(geometry));
    QVERIFY2(size.captured(1).toInt() >= 338, qPrintable(geometry));
    QCOMPARE(size.captured(2).toInt(), 662);
    QVERIFY(program->terminate());
}

void TestEndToEnd::windowSpeaksTheChosenLanguage_data()
{
    QTest::addColumn<QStringList>("environment"); // name=value
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("title");

    const QString english = QStringLiteral("Mouse Click Replayer");
    const QString chinese = QStringLiteral("鼠标连点器");
    QTest::newRow("LANGUAGE=en") << QStringList{"LANGUAGE=en"} << QStringList{} << english;
    QTest::newRow("LANGUAGE=fr:en_GB")
        << QStringList{"LANGUAGE=fr:en_GB"} << QStringList{} << english;
    QTest::newRow("C locale") << QStringList{"LANGUAGE=", "LC_ALL=C"} << QStringList{} << english;
    QTest::newRow("--lang en over a Chinese locale")
        << QStringList{"LANGUAGE=zh_CN"} << QStringList{"--lang", "en"} << english;
    QTest::newRow("--lang zh over an English one")
        << QStringList{"LANGUAGE=en"} << QStringList{"--lang", "zh"} << chinese;
}

// The window shows its title in the language chosen.
void TestEndToEnd::windowSpeaksTheChosenLanguage()
{
    QFETCH(QStringList, environment);
    QFETCH(QStringList, arguments);
    QFETCH(QString, title);

    QProcessEnvironment variables;
    for (const QString &variable : environment)
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QVERIFY(program->start(variables, arguments, title));
    QString shown;
    QVERIFY(program->xdotool({"getwindowname", program->windowId()}, &shown));
    QCOMPARE(shown, title);
}

void TestEndToEnd::commandLineSpeaksTheWindowsLanguage_data()
{
    QTest::addColumn<QString>("language"); // LANGUAGE
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("toStandardOutput");
    QTest::addColumn<QString>("said"); // a part of it

    QTest::newRow("help on a Chinese desktop")
        << "zh_CN" << QStringList{"--help"} << true << "不开窗口重放 FILE";
    QTest::newRow("help on an English one")
        << "en" << QStringList{"--help"} << true << "Replay FILE without a window";
    QTest::newRow("--lang zh over an English desktop, an error")
        << "en" << QStringList{"--lang", "zh", "--play", "--rounds", "x", "p.txt"} << false
        << "--rounds 取 1 或更大的整数，不是“x”";
    QTest::newRow("--lang en over a Chinese desktop, an error")
        << "zh_CN" << QStringList{"--play", "--rounds", "x", "p.txt", "--lang=en"} << false
        << "--rounds takes a whole number of 1 or more, not 'x'";
    QTest::newRow("a play's refusal on a Chinese desktop")
        << "zh_CN" << QStringList{"--play", QStringLiteral(TESTDATA_DIR "/letters.txt")} << false
        << "不是整数";
}

// --help, the command line's errors and a play's messages are in the language the window would
// speak.
void TestEndToEnd::commandLineSpeaksTheWindowsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, arguments);
    QFETCH(bool, toStandardOutput);
    QFETCH(QString, said);

    QProcess clicker;
    QProcessEnvironment environment = server->environment();
    environment.insert("LANGUAGE", language);
    clicker.setProcessEnvironment(environment);
    clicker.start(CLICKER_PATH, arguments);
    QVERIFY(clicker.waitForFinished(30000));
    const QString output = QString::fromUtf8(toStandardOutput ? clicker.readAllStandardOutput()
                                                              : clicker.readAllStandardError());
    QVERIFY2(output.contains(said), qPrintable(output));
}

void TestEndToEnd::typedPointsSurviveSigtermAndImportBringsThemBack()
{
    const QByteArray expected = "600,300,200,first\n900,500,150,second\n";
    QVERIFY(startWithPoints({{"600", "300", "200", "first"}, {"900", "500", "150", "second"}}));
    QVERIFY(program->terminate()); // SIGTERM, as a desktop logout sends
    QCOMPARE(program->exitFile(), expected);

    QVERIFY(program->start());
    // Tab over the four fields and Start to Import; the open dialog takes a file name.
    QVERIFY(program->pressKeys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}));
    QString dialog;
    QVERIFY(program->xdotool({"search", "--sync", "--onlyvisible", "--name", "打开"}, &dialog));
    QVERIFY(program->xdotool({"windowfocus", "--sync", dialog}));
    QVERIFY(program->xdotool({"type", "--delay", "20", "tempPoint.txt"}));
    QVERIFY(program->pressKeys({"Return"}));
    QTRY_VERIFY(!program->windowShown("打开"));
    QVERIFY(program->terminate());
    QCOMPARE(program->exitFile(), expected);
}

void TestEndToEnd::startClicksThePointsInOrderUntilStop()
{
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(*server, &error), qPrintable(error));
    // Both points lie outside the window, so the run's clicks cannot press its own buttons.
    QVERIFY(startWithPoints({{"600", "300", "150", "a"}, {"1279", "799", "150", "corner"}}));
    QCOMPARE(observed.count(), 0);

    QVERIFY(program->pressKeys({"Tab", "Tab", "Tab", "Tab", "space"})); // Start
    QTRY_VERIFY(observed.count() >= 4);
    const QVector<QPoint> order = {{600, 300}, {1279, 799}, {600, 300}, {1279, 799}};
    QCOMPARE(observed.positions().mid(0, 4), order);

    QVERIFY(program->pressKeys({"Tab", "Tab", "Tab", "Tab", "space"})); // Stop
    QCOMPARE(clicksAfterStop(observed), 0);
    QVERIFY(program->terminate());
}

void TestEndToEnd::f8StopsAFastRunWhileAnotherWindowHasTheFocus()
{
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(*server, &error), qPrintable(error));
    QVERIFY(startWithPoints({{"900", "600", "0", "fast"}}));
    QVERIFY(program->pressStart());
    QTRY_VERIFY(observed.count() >= 100);

    // Another program takes the focus; the run goes on clicking beside it.
    QProcess other;
    QVERIFY(focusAnotherProgram(other));
    const int beforeF8 = observed.count();
    QTRY_VERIFY(observed.count() > beforeF8 + 100);

    QVERIFY(program->pressKeys({"F8"}));
    QCOMPARE(clicksAfterStop(observed), 0);

    other.kill();
    other.waitForFinished();
    QVERIFY(program->terminate());
}

void TestEndToEnd::f7AddsThePointerPositionsInOrder()
{
    QVERIFY(program->start());
    QProcess other; // the focus stays with another program throughout
    QVERIFY(focusAnotherProgram(other));

    const QVector<QPoint> positions = {{1000, 100}, {5, 790}, {640, 400}};
    for (int i = 0; i < positions.size(); ++i) {
        QVERIFY(program->xdotool({"mousemove", "--sync", QString::number(positions[i].x()),
                                  QString::number(positions[i].y())}));
        QVERIFY(program->pressKeys({"F7"}));
        // The pointer rests until the program has taken the spot, as a user's hand would.
        QTRY_COMPARE_WITH_TIMEOUT(program->savedPoints(), i + 1, 10000);
    }
    other.kill();
    other.waitForFinished();
    QVERIFY(program->terminate());
    QCOMPARE(program->exitFile(), QByteArray("1000,100,5000,无\n5,790,5000,无\n640,400,5000,无\n"));
}

void TestEndToEnd::editOpenAtTheEndIsSaved_data()
{
    QTest::addColumn<bool>("closeWindow");
    QTest::newRow("SIGTERM") << false;
    QTest::newRow("window closed") << true;
}

// The program ends while the user is typing into a cell: what was typed is kept.
void TestEndToEnd::editOpenAtTheEndIsSaved()
{
    QFETCH(bool, closeWindow);
    QVERIFY(startWithPoints({{"600", "300", "200", "first"}}));
    // Back to the table, over to the note and into its editor.
    QVERIFY(program->pressKeys({"shift+Tab", "Right", "Right", "Right", "F2", "ctrl+a"}));
    QVERIFY(program->xdotool({"type", "--delay", "20", "typed"}));
    if (closeWindow) {
        QProcess closer;
        closer.setProcessEnvironment(server->environment());
        closer.start(CLOSEWINDOW_PATH, {program->windowId()});
        QVERIFY(closer.waitForFinished() && closer.exitCode() == 0);
        QVERIFY(program->exitsCleanly());
    } else {
        QVERIFY(program->terminate());
    }
    QCOMPARE(program->exitFile(), QByteArray("600,300,200,typed\n"));
}

// The window manager's close (its button, Alt+F4) on the pick overlay: the picking ends with it,
// and picking again opens the overlay as before.
void TestEndToEnd::closingTheOverlayAsAWindowManagerDoesEndsPicking()
{
    QVERIFY(startWithPoints({}));
    QVERIFY(program->pressKeys({"ctrl+p"}));
    QString overlay;
    QVERIFY(program->xdotool({"search", "--sync", "--onlyvisible", "--name", "取点"}, &overlay));
    QProcess closer;
    closer.setProcessEnvironment(server->environment());
    closer.start(CLOSEWINDOW_PATH, {overlay.split('\n').first()});
    QVERIFY(closer.waitForFinished() && closer.exitCode() == 0);
    QTRY_VERIFY_WITH_TIMEOUT(!program->windowShown("取点"), 10000);

    QVERIFY(program->pressKeys({"ctrl+p"}));
    QTRY_VERIFY_WITH_TIMEOUT(program->windowShown("取点"), 10000);
    QVERIFY(program->pressKeys({"Escape"}));
    QTRY_VERIFY_WITH_TIMEOUT(!program->windowShown("取点"), 10000);
    QVERIFY(program->terminate());
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
