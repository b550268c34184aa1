#include "observedclicks.h"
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
    void typedPointsSurviveSigtermAndImportBringsThemBack();
    void startClicksThePointsInOrderUntilStop();
    void f8StopsAFastRunWhileAnotherWindowHasTheFocus();
    void f7AddsThePointerPositionsInOrder();
    void editOpenAtTheEndIsSaved_data();
    void editOpenAtTheEndIsSaved();

private:
    bool startProgram(QProcess &program);
    bool xdotool(const QStringList &arguments, QString *output = nullptr);
    bool windowShown(const QString &title);
    bool focusAnotherProgram(QProcess &other);
    bool startWithPoints(QProcess &program, const QList<QStringList> &points);
    static int clicksAfterStop(ObservedClicks &observed);
    bool pressKeys(const QStringList &keys);
    bool addPoint(const QStringList &fields);
    QByteArray exitFile() const;

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<QTemporaryDir> workDir;
    QString windowId;
};

void TestEndToEnd::init()
{
    server = std::make_unique<XvfbServer>(QSize(1280, 800));
    workDir = std::make_unique<QTemporaryDir>();
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
}

void TestEndToEnd::cleanup()
{
    server.reset();
    workDir.reset();
}

namespace {

bool runXdotool(QProcess &tool, const QProcessEnvironment &environment,
                const QStringList &arguments)
{
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

} // namespace

bool TestEndToEnd::windowShown(const QString &title)
{
    QProcess tool;
    return runXdotool(tool, server->environment(), {"search", "--onlyvisible", "--name", title});
}

bool TestEndToEnd::xdotool(const QStringList &arguments, QString *output)
{
    QProcess tool;
    if (!runXdotool(tool, server->environment(), arguments)) {
        qWarning() << "xdotool" << arguments << "failed:" << tool.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return true;
}

// Starts the program in the work directory and gives its window the keyboard. Focus starts in
// the point table, the first widget of the tab order.
bool TestEndToEnd::startProgram(QProcess &program)
{
    program.setProcessEnvironment(server->environment());
    program.setWorkingDirectory(workDir->path());
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(CLICKER_PATH, QStringList());
    return program.waitForStarted() &&
           xdotool({"search", "--sync", "--onlyvisible", "--name", "鼠标连点器"}, &windowId) &&
           xdotool({"windowfocus", "--sync", windowId});
}

bool TestEndToEnd::pressKeys(const QStringList &keys)
{
    return xdotool(QStringList{"key", "--delay", "20"} + keys);
}

// From the x entry field: fill the four fields, press Add, and come back to the x field.
bool TestEndToEnd::addPoint(const QStringList &fields)
{
    for (const QString &field : fields) {
        if (!pressKeys({"ctrl+a", "BackSpace"}) || !xdotool({"type", "--delay", "20", field}) ||
            !pressKeys({"Tab"}))
            return false;
    }
    // Start, Import, Clear, Add; then back over Clear, Import, Start and the four fields.
    QStringList back;
    for (int i = 0; i < 7; ++i)
        back.append("shift+Tab");
    return pressKeys({"Tab", "Tab", "Tab", "space"}) && pressKeys(back);
}

// Starts the program and adds `points` (x, y, delay and note each) through the entry fields,
// leaving the focus in the x field.
bool TestEndToEnd::startWithPoints(QProcess &program, const QList<QStringList> &points)
{
    if (!startProgram(program) || !pressKeys({"Tab"}))
        return false;
    for (const QStringList &fields : points) {
        if (!addPoint(fields))
            return false;
    }
    return true;
}

// Clicks may go on until Stop has reached the program (a loaded machine may take a while); once
// they have ceased, a stopped run must stay silent for many of its delays.
int TestEndToEnd::clicksAfterStop(ObservedClicks &observed)
{
    int seen = observed.count();
    for (QDeadlineTimer deadline(10000); !deadline.hasExpired();) {
        QTest::qWait(200);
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
    return xdotool({"search", "--sync", "--onlyvisible", "--name", "Event Tester"}, &otherWindow) &&
           xdotool({"windowfocus", "--sync", otherWindow});
}

QByteArray TestEndToEnd::exitFile() const
{
    QFile file(workDir->filePath("tempPoint.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void TestEndToEnd::windowShowsWithItsTitleAndSize()
{
    QProcess program;
    QVERIFY(startProgram(program));
    QString title, geometry;
    QVERIFY(xdotool({"getwindowname", windowId}, &title));
    QCOMPARE(title, QStringLiteral("鼠标连点器"));
    QVERIFY(xdotool({"getwindowgeometry", "--shell", windowId}, &geometry));
    // The form asks for 338 x 662; the layout may need more width for the fonts at hand.
    const QRegularExpressionMatch size =
        QRegularExpression("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)").match(geometry);
    QVERIFY2(size.hasMatch(), qPrintable(geometry));
    QVERIFY2(size.captured(1).toInt() >= 338, qPrintable(geometry));
    QCOMPARE(size.captured(2).toInt(), 662);
    program.terminate();
    QVERIFY(program.waitForFinished());
}

void TestEndToEnd::typedPointsSurviveSigtermAndImportBringsThemBack()
{
    const QByteArray expected = "600,300,200,first\n900,500,150,second\n";
    {
        QProcess program;
        QVERIFY(startWithPoints(program,
                                {{"600", "300", "200", "first"}, {"900", "500", "150", "second"}}));
        program.terminate(); // SIGTERM, as a desktop logout sends
        QVERIFY(program.waitForFinished());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(exitFile(), expected);
    }
    {
        QProcess program;
        QVERIFY(startProgram(program));
        // Tab over the four fields and Start to Import; the open dialog takes a file name.
        QVERIFY(pressKeys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}));
        QString dialog;
        QVERIFY(xdotool({"search", "--sync", "--onlyvisible", "--name", "打开"}, &dialog));
        QVERIFY(xdotool({"windowfocus", "--sync", dialog}));
        QVERIFY(xdotool({"type", "--delay", "20", "tempPoint.txt"}));
        QVERIFY(pressKeys({"Return"}));
        QTRY_VERIFY(!windowShown("打开"));
        program.terminate();
        QVERIFY(program.waitForFinished());
        QCOMPARE(exitFile(), expected);
    }
}

void TestEndToEnd::startClicksThePointsInOrderUntilStop()
{
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(*server, &error), qPrintable(error));
    QProcess program;
    // Both points lie outside the window, so the run's clicks cannot press its own buttons.
    QVERIFY(
        startWithPoints(program, {{"600", "300", "150", "a"}, {"1279", "799", "150", "corner"}}));
    QCOMPARE(observed.count(), 0);

    QVERIFY(pressKeys({"Tab", "Tab", "Tab", "Tab", "space"})); // Start
    QTRY_VERIFY(observed.count() >= 4);
    const QVector<QPoint> order = {{600, 300}, {1279, 799}, {600, 300}, {1279, 799}};
    QCOMPARE(observed.positions().mid(0, 4), order);

    QVERIFY(pressKeys({"Tab", "Tab", "Tab", "Tab", "space"})); // Stop
    QCOMPARE(clicksAfterStop(observed), 0);

    program.terminate();
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitCode(), 0);
}

void TestEndToEnd::f8StopsAFastRunWhileAnotherWindowHasTheFocus()
{
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(*server, &error), qPrintable(error));
    QProcess program;
    QVERIFY(startWithPoints(program, {{"900", "600", "0", "fast"}}));
    QVERIFY(pressKeys({"Tab", "Tab", "Tab", "Tab", "space"})); // Start
    QTRY_VERIFY(observed.count() >= 100);

    // Another program takes the focus; the run goes on clicking beside it.
    QProcess other;
    QVERIFY(focusAnotherProgram(other));
    const int beforeF8 = observed.count();
    QTRY_VERIFY(observed.count() > beforeF8 + 100);

    QVERIFY(pressKeys({"F8"}));
    QCOMPARE(clicksAfterStop(observed), 0);

    other.kill();
    other.waitForFinished();
    program.terminate();
    QVERIFY(program.waitForFinished());
}

void TestEndToEnd::f7AddsThePointerPositionsInOrder()
{
    QProcess program;
    QVERIFY(startProgram(program));
    QProcess other; // the focus stays with another program throughout
    QVERIFY(focusAnotherProgram(other));

    for (const QPoint position : {QPoint(1000, 100), QPoint(5, 790), QPoint(640, 400)}) {
        QVERIFY(xdotool(
            {"mousemove", "--sync", QString::number(position.x()), QString::number(position.y())}));
        QVERIFY(pressKeys({"F7"}));
    }
    other.kill();
    other.waitForFinished();
    program.terminate();
    QVERIFY(program.waitForFinished());
    QCOMPARE(exitFile(), QByteArray("1000,100,5000,无\n5,790,5000,无\n640,400,5000,无\n"));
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
    QProcess program;
    QVERIFY(startWithPoints(program, {{"600", "300", "200", "first"}}));
    // Back to the table, over to the note and into its editor.
    QVERIFY(pressKeys({"shift+Tab", "Right", "Right", "Right", "F2", "ctrl+a"}));
    QVERIFY(xdotool({"type", "--delay", "20", "typed"}));
    if (closeWindow) {
        QProcess closer;
        closer.setProcessEnvironment(server->environment());
        closer.start(CLOSEWINDOW_PATH, {windowId});
        QVERIFY(closer.waitForFinished() && closer.exitCode() == 0);
    } else {
        program.terminate();
    }
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(exitFile(), QByteArray("600,300,200,typed\n"));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
