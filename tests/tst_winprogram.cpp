// SPDX-License-Identifier: MIT
#include "wineprefix.h"
#include "xvfbserver.h"

#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

// The program built for Windows, as its zip ships it, under Wine on a private X server: the
// window and its translations, the exit file, the command line's output and exit statuses, a
// play whose clicks a Windows program sees, and --stop through the named pipe. The zip is unpacked
// afresh: the program runs only with the libraries and plugins the zip holds.
class TestWinProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void commandLineAnswersOnItsStreams_data();
    void commandLineAnswersOnItsStreams();
    void windowShowsItsFormInEitherLanguage_data();
    void windowShowsItsFormInEitherLanguage();
    void closingKeepsTheImportedListInTheExitFile();
    void playClicksItsRoundsInOrderOnTheirPixels();
    void stopEndsTheRunningPlayThroughItsPipe();

private:
    QProcessEnvironment environment() const { return prefix.environment(server->environment()); }
    void startClicker(WinProgram &program, const QStringList &arguments);
    // Runs clicker.exe to its end; false when it does not end in time.
    bool runClicker(WinProgram &program, const QStringList &arguments);
    // The X window of the program's window with this title, once it is shown.
    QString findWindow(const QString &title);
    // Closes it as a user does, with Alt+F4.
    bool closeWindow(const QString &window);
    bool xdotool(const QStringList &arguments, QString *output = nullptr);
    void writePoints(const QByteArray &lines);
    // Covers the desktop with a Windows program's window that reports every left press.
    void startRecorder(WinProgram &recorder);

    WinePrefix prefix;
    QTemporaryDir unpacked;
    QString clicker;
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<QTemporaryDir> workDir;
};

namespace {

const QSize screenSize(1024, 768);

// The lines of a press report as the recorder writes them.
QStringList presses(const QList<QPoint> &points)
{
    QStringList lines;
    for (const QPoint point : points)
        lines.append(QStringLiteral("press %1 %2").arg(point.x()).arg(point.y()));
    return lines;
}

} // namespace

void TestWinProgram::initTestCase()
{
    QVERIFY(unpacked.isValid());
    QProcess unzip;
    unzip.setWorkingDirectory(unpacked.path());
    unzip.start(CMAKE_PATH, {"-E", "tar", "xf", CLICKER_WINDOWS_ZIP});
    QVERIFY(unzip.waitForFinished(60000));
    QCOMPARE(unzip.exitCode(), 0);
    // One folder named as the zip, holding the program with its notes.
    const QString folder = QFileInfo(CLICKER_WINDOWS_ZIP).completeBaseName();
    QCOMPARE(QDir(unpacked.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{folder});
    for (const char *name : {"clicker.exe", "LICENSE.txt", "README-windows.txt"})
        QVERIFY2(QFileInfo::exists(unpacked.filePath(folder + '/' + name)), name);
    clicker = unpacked.filePath(folder + "/clicker.exe");

    QString error;
    QVERIFY2(prefix.create(&error), qPrintable(error));
}

void TestWinProgram::init()
{
    server = std::make_unique<XvfbServer>(screenSize);
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
}

void TestWinProgram::cleanup()
{
    prefix.endSession(); // ends what a failed test left running
    server.reset();
    workDir.reset();
}

void TestWinProgram::startClicker(WinProgram &program, const QStringList &arguments)
{
    program.start(environment(), QStringList{clicker} + arguments, workDir->path());
}

bool TestWinProgram::runClicker(WinProgram &program, const QStringList &arguments)
{
    startClicker(program, arguments);
    return program.process.waitForFinished(120000);
}

bool TestWinProgram::xdotool(const QStringList &arguments, QString *output)
{
    QProcess tool;
    tool.setProcessEnvironment(server->environment());
    tool.start("xdotool", arguments);
    // A search waits for the window: the first one a prefix shows takes minutes on a busy machine,
    // as Wine reads the system's fonts.
    if (!tool.waitForFinished(300000) || tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished();
        qWarning() << "xdotool" << arguments << "failed:" << tool.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return true;
}

QString TestWinProgram::findWindow(const QString &title)
{
    const QString pattern = '^' + QRegularExpression::escape(title) + '$';
    QString windows;
    xdotool({"search", "--sync", "--onlyvisible", "--name", pattern}, &windows);
    return windows.section('\n', 0, 0);
}

bool TestWinProgram::closeWindow(const QString &window)
{
    return xdotool({"windowfocus", "--sync", window}) &&
           xdotool({"key", "--clearmodifiers", "alt+F4"});
}

void TestWinProgram::writePoints(const QByteArray &lines)
{
    QFile file(workDir->filePath("points.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(lines), lines.size());
}

void TestWinProgram::startRecorder(WinProgram &recorder)
{
    recorder.start(environment(), {WINBACKEND_PATH, "presses"});
    QVERIFY2(recorder.waitForLine("shown"), qPrintable(recorder.report()));
}

void TestWinProgram::commandLineAnswersOnItsStreams_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // patterns of standard output and standard error
    QTest::addColumn<QString>("errors");
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << "^clicker " CLICKER_VERSION "\r?\n$"
                             << "^$";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "--play +Replay FILE"
                          << "^$";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "^$"
                                    << "^clicker: Unknown option 'bogus'";
    QTest::newRow("bad rounds") << QStringList{"--play", "points.txt", "--rounds", "0"} << 2 << "^$"
                                << "--rounds takes a whole number";
    QTest::newRow("unreadable file") << QStringList{"--play", "missing.txt"} << 1 << "^$"
                                     << "^clicker: cannot read missing.txt: ";
    QTest::newRow("stop with none running") << QStringList{"--stop"} << 1 << "^$"
                                            << "^clicker: no running clicker to stop";
}

// What a Windows program with windows prints reaches the streams it was given, with the exit
// statuses the program has on Linux.
void TestWinProgram::commandLineAnswersOnItsStreams()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);
    WinProgram program;
    QVERIFY(runClicker(program, arguments));
    const QString written = QString::fromLocal8Bit(program.process.readAllStandardOutput());
    const QString complaints = QString::fromLocal8Bit(program.process.readAllStandardError());
    QVERIFY2(QRegularExpression(output).match(written).hasMatch(), qPrintable(written));
    QVERIFY2(QRegularExpression(errors).match(complaints).hasMatch(), qPrintable(complaints));
    QCOMPARE(program.process.exitCode(), exitCode);
}

void TestWinProgram::windowShowsItsFormInEitherLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese") << "zh" << QStringLiteral("鼠标连点器");
    QTest::newRow("English") << "en" << QStringLiteral("Mouse Click Replayer");
}

// The window opens with the title of its language (the English one comes from the translation
// built into the program) at its form's size, unscaled, and draws the form.
void TestWinProgram::windowShowsItsFormInEitherLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    WinProgram program;
    startClicker(program, {"--lang", language});
    const QString window = findWindow(title);
    QVERIFY2(!window.isEmpty(), qPrintable(program.report()));

    Display *display = XOpenDisplay(qPrintable(server->display()));
    QVERIFY(display);
    const auto closeDisplay = qScopeGuard([display] { XCloseDisplay(display); });
    XWindowAttributes attributes;
    QVERIFY(XGetWindowAttributes(display, window.toULong(), &attributes));
    // The form is 338 by 662; the toolkit may widen it to fit its texts, Windows adds no frame
    // inside the X window, and a scaled window would be half as large again.
    QVERIFY2(attributes.width >= 338 && attributes.width < 338 * 5 / 4,
             qPrintable(QString::number(attributes.width)));
    QVERIFY2(attributes.height >= 662 && attributes.height < 662 * 5 / 4,
             qPrintable(QString::number(attributes.height)));

    // Drawn: the table's grid, the buttons and the texts give many colours; a window that
    // failed to paint shows one or two.
    std::set<unsigned long> colours;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            XImage *image = XGetImage(display, window.toULong(), 0, 0, attributes.width,
                                      attributes.height, AllPlanes, ZPixmap);
            if (!image)
                return false;
            colours.clear();
            for (int y = 0; y < image->height; y += 2)
                for (int x = 0; x < image->width; x += 2)
                    colours.insert(XGetPixel(image, x, y));
            XDestroyImage(image);
            return colours.size() > 16;
        }(),
        30000);
    QVERIFY(closeWindow(window));
    QVERIFY2(program.process.waitForFinished(60000), qPrintable(program.report()));
    QCOMPARE(program.process.exitCode(), 0);
}

// The file named on the command line is imported, and closing the window as a user does keeps
// the list in tempPoint.txt in the working directory.
void TestWinProgram::closingKeepsTheImportedListInTheExitFile()
{
    const QByteArray points = "100,200,300,first\r\n1023,767,0,corner\r\n5,6,7,\r\n";
    writePoints(points);
    WinProgram program;
    startClicker(program, {"--lang", "en", "points.txt"});
    const QString window = findWindow("Mouse Click Replayer");
    QVERIFY2(!window.isEmpty(), qPrintable(program.report()));
    QVERIFY(closeWindow(window));
    QVERIFY2(program.process.waitForFinished(60000), qPrintable(program.report()));
    QCOMPARE(program.process.exitCode(), 0);

    QFile saved(workDir->filePath("tempPoint.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QByteArray contents = saved.readAll();
    contents.replace("\r\n", "\n");
    QCOMPARE(contents, QByteArray(points).replace("\r\n", "\n"));
}

// Three rounds over the desktop's corners and inner spots: every click lands on its pixel, in the
// order of the list, as a Windows program's window sees them, and no more.
void TestWinProgram::playClicksItsRoundsInOrderOnTheirPixels()
{
    WinProgram recorder;
    startRecorder(recorder);
    writePoints("0,0,0,top left\r\n1023,767,0,bottom right\r\n517,33,20,\r\n40,700,0,last\r\n");
    WinProgram play;
    QVERIFY(runClicker(play, {"--play", "points.txt", "--rounds", "3"}));
    QCOMPARE(play.process.readAllStandardError(), QByteArray());
    QVERIFY2(play.lines().value(0).startsWith("12 clicks, 3 rounds, "), qPrintable(play.report()));
    QCOMPARE(play.process.exitCode(), 0);

    const QList<QPoint> round{{0, 0}, {1023, 767}, {517, 33}, {40, 700}};
    QCOMPARE(recorder.waitForLines("press ", 12), presses(round + round + round));
}

// clicker --stop reaches the running play through the program's named pipe: the play stops,
// prints what it did, and every click it counts arrived, in order.
void TestWinProgram::stopEndsTheRunningPlayThroughItsPipe()
{
    WinProgram recorder;
    startRecorder(recorder);
    writePoints("100,100,50,\r\n300,200,50,\r\n");
    WinProgram play;
    startClicker(play, {"--play", "points.txt"});
    QCOMPARE(recorder.waitForLines("press ", 3).size(), 3);

    WinProgram stop;
    QVERIFY(runClicker(stop, {"--stop"}));
    QCOMPARE(stop.report().trimmed(), QString());
    QCOMPARE(stop.process.exitCode(), 0);
    QVERIFY2(play.process.waitForFinished(60000), qPrintable(play.report()));
    QCOMPARE(play.process.exitCode(), 0);
    const QStringList summary = play.lines();
    QCOMPARE(summary.size(), 1);
    const QRegularExpressionMatch counts =
        QRegularExpression("^(\\d+) clicks?, \\d+ rounds?, ").match(summary.first());
    QVERIFY2(counts.hasMatch(), qPrintable(summary.first()));
    const int clicks = counts.captured(1).toInt();
    QVERIFY(clicks >= 3);

    QList<QPoint> expected;
    for (int i = 0; i < clicks; ++i)
        expected.append(i % 2 ? QPoint(300, 200) : QPoint(100, 100));
    QCOMPARE(recorder.waitForLines("press ", clicks), presses(expected));
}

QTEST_GUILESS_MAIN(TestWinProgram)
#include "tst_winprogram.moc"
