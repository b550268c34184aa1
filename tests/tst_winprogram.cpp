// SPDX-License-Identifier: MIT
#include "formkeys.h"
#include "wineprefix.h"
#include "xvfbserver.h"

#include <QtTest>

#include <QImage>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <set>

// The program built for Windows, as its zip ships it, under Wine on a private X server: the
// window and its translations driven through its form, hotkeys and file dialogs, the exit file,
// the command line's output and exit statuses, runs whose clicks a Windows program sees, and
// --stop through the named pipe. The zip is unpacked afresh: the program runs only with the
// libraries and plugins the zip holds.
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
    void windowShowsTenRowsAndFieldsOfOneLine_data();
    void windowSpeaksTheLanguageOfTheUsersWindows_data();
    void windowSpeaksTheLanguageOfTheUsersWindows();
    void windowShowsTenRowsAndFieldsOfOneLine();
    void closingKeepsTheImportedListInTheExitFile();
    void playClicksItsRoundsInOrderOnTheirPixels();
    void stopEndsTheRunningPlayThroughItsPipe();
    void stopInAnotherPrefixLeavesThePlayAlone();
    void aHandOnTheMouseEndsAPlayThatAsks();
    void f8EndsAPlayWithNoWindow();
    void typedPointsAreClickedInOrderUntilF8();
    void f7PutsThePointerPositionIntoTheList();
    void dialogsExportAndImportInTheCodePage_data();
    void dialogsExportAndImportInTheCodePage();

private:
    QProcessEnvironment environment() const { return prefix.environment(server->environment()); }
    // `variables` are set on top of the prefix's environment.
    void startClicker(WinProgram &program, const QStringList &arguments,
                      const QProcessEnvironment &variables = {});
    // Starts the Chinese window, gives it the keyboard, and gives its X window; empty when it
    // does not show.
    QString startWindow(WinProgram &program, const QProcessEnvironment &variables = {});
    // Runs clicker.exe to its end; false when it does not end in time.
    bool runClicker(WinProgram &program, const QStringList &arguments);
    // The X window of the program's window with this title, once it is shown.
    QString findWindow(const QString &title);
    // Gives the window the keyboard, which makes it the active window for Wine.
    bool giveKeyboard(const QString &window);
    // Closes it as a user does, with Alt+F4.
    bool closeWindow(const QString &window);
    bool xdotool(const QStringList &arguments, QString *output = nullptr);
    FormKeys::Xdotool keys();
    // Clicks the left button at `spot` as a user does, and waits until the recorder has seen it.
    bool clickAndAwait(WinProgram &recorder, const QPoint spot);
    // Types `path` into the file dialog with this title and accepts it.
    bool chooseInDialog(const QString &title, const QString &path);
    void writePoints(const QByteArray &lines, const QString &name = QStringLiteral("points.txt"));
    QByteArray exitFile() const;
    // The environment of a Chinese Windows: Wine takes its code page, 936 (GBK), from a Chinese
    // locale, made for the test on the Linux side, where it also gives X the windows' titles.
    bool chineseSystem(QProcessEnvironment *variables);
    // The points in the exit file, which the window keeps current within a second of a change.
    int savedPoints() const { return int(exitFile().count('\n')); }
    // Covers the desktop with a Windows program's window that reports every left press.
    void startRecorder(WinProgram &recorder);

    WinePrefix prefix;
    QTemporaryDir unpacked;
    QString clicker;
    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<QTemporaryDir> workDir;
    QTemporaryDir locales;
};

namespace {

const QSize screenSize(1024, 768);
// Two points with Chinese notes in code page 936 (GBK), which Chinese Windows uses.
const QByteArray inCodePage("100,200,0,\xB5\xDA\xD2\xBB\n300,400,5,\xB6\xFE\n");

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
    // The notes name every key as bound by default.
    QFile readme(unpacked.filePath(folder + "/README-windows.txt"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString notes = QString::fromUtf8(readme.readAll());
    for (const char *key : {"F6   Record", "F7   Capture", "F8   Stop", "F9   Start/Stop"})
        QVERIFY2(notes.contains(key), key);

    QString error;
    QVERIFY2(prefix.create(&error), qPrintable(error));
    server = std::make_unique<XvfbServer>(screenSize);
    QVERIFY2(server->start(&error), qPrintable(error));
}

void TestWinProgram::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
}

void TestWinProgram::cleanup()
{
    prefix.endSession(); // ends what a failed test left running
    workDir.reset();
}

void TestWinProgram::startClicker(WinProgram &program, const QStringList &arguments,
                                  const QProcessEnvironment &variables)
{
    QProcessEnvironment combined = environment();
    for (const QString &name : variables.keys())
        combined.insert(name, variables.value(name));
    program.start(combined, QStringList{clicker} + arguments, workDir->path());
}

QString TestWinProgram::startWindow(WinProgram &program, const QProcessEnvironment &variables)
{
    startClicker(program, {"--lang", "zh"}, variables);
    const QString window = findWindow(QStringLiteral("鼠标连点器"));
    if (window.isEmpty() || !giveKeyboard(window))
        return {};
    return window;
}

bool TestWinProgram::runClicker(WinProgram &program, const QStringList &arguments)
{
    startClicker(program, arguments);
    return program.process.waitForFinished(120000);
}

bool TestWinProgram::xdotool(const QStringList &arguments, QString *output)
{
    // A search waits for the window: the first one a prefix shows takes minutes on a busy machine,
    // as Wine reads the system's fonts.
    return server->xdotool(arguments, output, 300000);
}

QString TestWinProgram::findWindow(const QString &title)
{
    const QString pattern = '^' + QRegularExpression::escape(title) + '$';
    // A search ends on an X error when a window it looks at goes meanwhile, as Wine's short-lived
    // windows do while a program starts: the next search finds the window.
    QElapsedTimer searching;
    searching.start();
    QString windows;
    for (int search = 0; search < 10 && searching.elapsed() < 300000; ++search) {
        if (xdotool({"search", "--sync", "--onlyvisible", "--name", pattern}, &windows))
            break;
    }
    return windows.section('\n', 0, 0);
}

bool TestWinProgram::giveKeyboard(const QString &window)
{
    // Wine activates a window when the focus comes to it. The focus may have stayed on this
    // window while Wine activated another (one the run clicked): it comes from the root then.
    Display *display = XOpenDisplay(qPrintable(server->display()));
    if (!display)
        return false;
    const QString root = QString::number(DefaultRootWindow(display));
    XCloseDisplay(display);
    return xdotool({"windowfocus", "--sync", root}) && xdotool({"windowfocus", "--sync", window});
}

bool TestWinProgram::closeWindow(const QString &window)
{
    return giveKeyboard(window) && xdotool({"key", "--clearmodifiers", "alt+F4"});
}

FormKeys::Xdotool TestWinProgram::keys()
{
    return [this](const QStringList &arguments) { return xdotool(arguments); };
}

bool TestWinProgram::clickAndAwait(WinProgram &recorder, const QPoint spot)
{
    const QString x = QString::number(spot.x()), y = QString::number(spot.y());
    return xdotool({"mousemove", "--sync", x, y, "click", "1"}) &&
           recorder.waitForLine(QStringLiteral("press %1 %2").arg(x, y));
}

bool TestWinProgram::chooseInDialog(const QString &title, const QString &path)
{
    const QString dialog = findWindow(title);
    return !dialog.isEmpty() && giveKeyboard(dialog) &&
           xdotool({"type", "--delay", "20", "Z:" + QString(path).replace('/', '\\')}) &&
           FormKeys::press(keys(), {"Return"});
}

void TestWinProgram::writePoints(const QByteArray &lines, const QString &name)
{
    QFile file(workDir->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(lines), lines.size());
}

bool TestWinProgram::chineseSystem(QProcessEnvironment *variables)
{
    const QString name = QStringLiteral("zh_CN.UTF-8");
    if (!QFileInfo::exists(locales.filePath(name))) {
        QProcess localedef;
        localedef.start("localedef", {"-i", "zh_CN", "-f", "UTF-8", locales.filePath(name)});
        if (!localedef.waitForFinished(120000) || localedef.exitCode() != 0) {
            qWarning() << "localedef failed:" << localedef.readAllStandardError();
            return false;
        }
    }
    variables->insert("LOCPATH", locales.path());
    variables->insert("LC_ALL", name);
    variables->insert("LANG", name);
    return true;
}

QByteArray TestWinProgram::exitFile() const
{
    QFile file(workDir->filePath("tempPoint.txt"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    QTest::newRow("help names the program as typed")
        << QStringList{"--help"} << 0 << "^\\S+ clicker \\["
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

    // Drawn: the table's grid, the buttons, the fields and the texts give several colours (the
    // Latin texts in Tahoma, which Wine draws without shades of grey, fewer than the Chinese); a
    // window that failed to paint shows one or two.
    std::set<unsigned long> colours;
    QTRY_VERIFY2_WITH_TIMEOUT(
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
            return colours.size() > 6;
        }(),
        qPrintable(QStringLiteral("%1 colours").arg(colours.size())), 30000);
    QVERIFY(closeWindow(window));
    QVERIFY2(program.process.waitForFinished(60000), qPrintable(program.report()));
    QCOMPARE(program.process.exitCode(), 0);
}

void TestWinProgram::windowShowsTenRowsAndFieldsOfOneLine_data()
{
    windowShowsItsFormInEitherLanguage_data();
}

// The window with a long list, as a Windows user sees it (its screenshot stays beside the test as
// tst_winprogram-<language>.png): the table shows ten rows or more, and the entry fields below it
// are one line of text high. The window's margins give the form's background; looking down a
// column through the table and the y field, the table's grid lines cross it evenly spaced, and
// after the table the field's white inside.
void TestWinProgram::windowShowsTenRowsAndFieldsOfOneLine()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QByteArray points;
    for (int i = 0; i < 30; ++i)
        points += QByteArray::number(i) + ",1," + QByteArray::number(i) + ",\r\n";
    writePoints(points);
    WinProgram program;
    startClicker(program, {"--lang", language, "points.txt"});
    const QString window = findWindow(title);
    QVERIFY2(!window.isEmpty(), qPrintable(program.report()));
    Display *display = XOpenDisplay(qPrintable(server->display()));
    QVERIFY(display);
    const auto closeDisplay = qScopeGuard([display] { XCloseDisplay(display); });
    XWindowAttributes attributes;
    QVERIFY(XGetWindowAttributes(display, window.toULong(), &attributes));
    const auto capture = [&] {
        QImage shot(attributes.width, attributes.height, QImage::Format_RGB32);
        XImage *image = XGetImage(display, window.toULong(), 0, 0, attributes.width,
                                  attributes.height, AllPlanes, ZPixmap);
        if (!image)
            return QImage();
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                shot.setPixel(x, y, XGetPixel(image, x, y) | 0xff000000u);
        XDestroyImage(image);
        return shot;
    };
    const QRgb white = qRgb(255, 255, 255);
    QImage shot;
    QRgb background = 0;
    // Inside the table's second column and the y field, clear of their texts.
    const int column = attributes.width * 45 / 100;
    // The longest run of the table's grid lines at one spacing: the rows shown, and the last
    // line of the run.
    const auto rowsShown = [&](int *lastRowLine) {
        // A grid line: one colour across the middle of the table, not the white of the cells nor
        // the background.
        const auto gridLine = [&](int y) {
            const QRgb colour = shot.pixel(column, y);
            if (colour == white || colour == background)
                return false;
            for (int x = shot.width() * 30 / 100; x < shot.width() * 60 / 100; ++x)
                if (shot.pixel(x, y) != colour)
                    return false;
            return true;
        };
        QList<int> lines;
        for (int y = 0; y < shot.height() * 3 / 4; ++y)
            if (gridLine(y))
                lines.append(y);
        int rows = 0;
        for (int first = 0; first + 1 < lines.size(); ++first) {
            const int spacing = lines[first + 1] - lines[first];
            int next = first + 1;
            while (next + 1 < lines.size() && lines[next + 1] - lines[next] == spacing)
                ++next;
            if (spacing > 4 && next - first > rows) {
                rows = next - first;
                *lastRowLine = lines[next];
            }
        }
        return rows;
    };
    // The list comes in after the window shows: the rows are drawn some time after.
    int rows = 0, lastRowLine = 0;
    const QDeadlineTimer deadline(30000);
    do {
        shot = capture();
        QVERIFY(!shot.isNull());
        background = shot.pixel(2, shot.height() / 2);
        rows = rowsShown(&lastRowLine);
    } while (rows < 10 && !deadline.hasExpired() && (QTest::qWait(500), true));
    const QString saved = QDir::current().filePath("tst_winprogram-" + language + ".png");
    QVERIFY(shot.save(saved));
    qInfo() << "screenshot:" << saved;
    QVERIFY2(rows >= 10, qPrintable(QString::number(rows)));

    int y = lastRowLine;
    while (y < shot.height() && shot.pixel(column, y) != background)
        ++y;
    while (y < shot.height() && shot.pixel(column, y) != white)
        ++y;
    int fieldHeight = 0;
    while (y < shot.height() && shot.pixel(column, y) == white) {
        ++y;
        ++fieldHeight;
    }
    // A line of the dialogs' 8 or 9 point text at 96 dots per inch is 13 to 16 pixels high.
    QVERIFY2(fieldHeight >= 10 && fieldHeight <= 24, qPrintable(QString::number(fieldHeight)));

    QVERIFY(closeWindow(window));
    QVERIFY2(program.process.waitForFinished(60000), qPrintable(program.report()));
    QCOMPARE(program.process.exitCode(), 0);
}

void TestWinProgram::windowSpeaksTheLanguageOfTheUsersWindows_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese Windows") << true << QStringLiteral("鼠标连点器");
    QTest::newRow("English Windows") << false << QStringLiteral("Mouse Click Replayer");
}

// Without --lang the window speaks the language in which Windows shows itself to the user, which
// Wine takes from the Linux locale.
void TestWinProgram::windowSpeaksTheLanguageOfTheUsersWindows()
{
    QFETCH(bool, chinese);
    QFETCH(QString, title);
    QProcessEnvironment variables;
    if (chinese)
        QVERIFY(chineseSystem(&variables));
    else
        variables.insert("LC_ALL", "C.UTF-8");
    WinProgram program;
    startClicker(program, {}, variables);
    const QString window = findWindow(title);
    QVERIFY2(!window.isEmpty(), qPrintable(program.report()));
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
    // Alone, the play takes the Stop key and says so; nothing else.
    QCOMPARE(play.process.readAllStandardError(), QByteArray("clicker: F8 stops the play\r\n"));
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

// X pointer motion reaches Wine as a device's, which the low-level mouse hook does not mark as
// injected; the play's own moves, through SendInput, are marked and do not stop it.
void TestWinProgram::aHandOnTheMouseEndsAPlayThatAsks()
{
    WinProgram recorder;
    startRecorder(recorder);
    writePoints("100,100,300,\r\n300,200,300,\r\n");
    WinProgram play;
    startClicker(play, {"--play", "--stop-on-move", "points.txt"});
    QCOMPARE(recorder.waitForLines("press ", 3).size(), 3);
    QVERIFY(xdotool({"mousemove", "700", "500"}));
    QVERIFY(play.process.waitForFinished(60000));
    const QString report = play.report(); // once: it takes what the play wrote to stderr
    QCOMPARE(play.process.exitCode(), 0);
    QVERIFY2(report.contains("moved by hand"), qPrintable(report));
    const QRegularExpressionMatch counts =
        QRegularExpression("^(\\d+) clicks?, ").match(play.lines().value(0));
    QVERIFY2(counts.hasMatch(), qPrintable(play.report()));
    const int clicks = counts.captured(1).toInt();
    QVERIFY(clicks >= 3);
    QCOMPARE(recorder.waitForLines("press ", clicks).size(), clicks);
    QTest::qWait(1000); // the play has ended: nothing may follow
    QCOMPARE(recorder.lines().filter(QRegularExpression("^press ")).size(), clicks);
}

// Another Wine prefix, a Windows with its own user and pipes on the same display: its --stop finds
// no clicker running, and the play here goes on until this prefix's --stop ends it.
void TestWinProgram::stopInAnotherPrefixLeavesThePlayAlone()
{
    WinePrefix another;
    QString error;
    QVERIFY2(another.create(&error), qPrintable(error));
    const auto endAnother = qScopeGuard([&another] { another.endSession(); });
    WinProgram recorder;
    startRecorder(recorder);
    writePoints("200,300,20,\r\n");
    WinProgram play;
    startClicker(play, {"--play", "points.txt"});
    QVERIFY(recorder.waitForLines("press ", 2).size() >= 2);

    WinProgram stranger;
    stranger.start(another.environment(server->environment()), {clicker, "--stop"},
                   workDir->path());
    QVERIFY(stranger.process.waitForFinished(120000));
    QVERIFY2(stranger.report().contains("no running clicker to stop"),
             qPrintable(stranger.report()));
    QCOMPARE(stranger.process.exitCode(), 1);
    const int pressesBefore = recorder.lines().filter("press ").size();
    QVERIFY(recorder.waitForLines("press ", pressesBefore + 2).size() >= pressesBefore + 2);

    WinProgram stop;
    QVERIFY(runClicker(stop, {"--stop"}));
    QCOMPARE(stop.process.exitCode(), 0);
    QVERIFY2(play.process.waitForFinished(60000), qPrintable(play.report()));
    QCOMPARE(play.process.exitCode(), 0);
}

// Points typed into the form at 0 ms are clicked on their pixels in the table's order, as a
// Windows program's window sees them. F8, pressed while that window has the keyboard, stops the
// run: once the window has handled it (an F7 after it has added its point), no press of the run
// comes, before or after a user's own click.
// With no window open, the play takes F8 through RegisterHotKey itself: the key ends it as
// --stop does, with its line.
void TestWinProgram::f8EndsAPlayWithNoWindow()
{
    WinProgram recorder;
    startRecorder(recorder);
    writePoints("200,300,20,\r\n");
    WinProgram play;
    startClicker(play, {"--play", "points.txt"});
    QVERIFY(recorder.waitForLines("press ", 2).size() >= 2);
    QVERIFY(xdotool({"key", "F8"}));
    QVERIFY2(play.process.waitForFinished(60000), qPrintable(play.report()));
    QCOMPARE(play.process.exitCode(), 0);
    const QStringList summary = play.lines();
    QCOMPARE(summary.size(), 1);
    QVERIFY2(summary.first().contains(" clicks, "), qPrintable(summary.first()));
}

void TestWinProgram::typedPointsAreClickedInOrderUntilF8()
{
    WinProgram recorder;
    startRecorder(recorder);
    WinProgram program;
    const QString window = startWindow(program);
    QVERIFY2(!window.isEmpty(), qPrintable(program.report()));
    const QList<QPoint> round{{1023, 0}, {0, 767}, {600, 350}};
    QVERIFY(FormKeys::press(keys(), {"Tab"})); // from the table to the x field
    for (const QPoint point : round)
        QVERIFY(FormKeys::addPoint(
            keys(), {QString::number(point.x()), QString::number(point.y()), "0", "typed"}));
    QTRY_COMPARE_WITH_TIMEOUT(savedPoints(), round.size(), 30000);
    QCOMPARE(recorder.lines().filter("press "), QStringList());

    // Start, and no key after it: the run's first click takes the focus to the recorder, and a
    // Shift still down then (coming back with Shift+Tab) may stay down for Wine, which would
    // make F8 a Shift+F8.
    QVERIFY(FormKeys::press(keys(), {"Tab", "Tab", "Tab", "Tab", "space"}));
    QVERIFY(recorder.waitForLines("press ", 3 * round.size()).size() >= 3 * round.size());
    QVERIFY(xdotool({"key", "F8", "key", "F7"}));
    QTRY_COMPARE_WITH_TIMEOUT(savedPoints(), round.size() + 1, 30000);
    const QPoint userClick(300, 600), laterClick(301, 600);
    QVERIFY(clickAndAwait(recorder, userClick));
    QVERIFY(clickAndAwait(recorder, laterClick));

    QStringList seen = recorder.lines().filter("press ");
    QCOMPARE(seen.mid(seen.size() - 2), presses({userClick, laterClick}));
    seen = seen.mid(0, seen.size() - 2);
    QList<QPoint> expected;
    while (expected.size() < seen.size())
        expected.append(round.at(expected.size() % round.size()));
    QCOMPARE(seen, presses(expected));

    QVERIFY(closeWindow(window));
    QVERIFY2(program.process.waitForFinished(60000), qPrintable(program.report()));
    QCOMPARE(program.process.exitCode(), 0);
}

// F7, pressed while another Windows program has the keyboard, adds the pointer's position in
// Windows' coordinates with the delay and note in the form, one point per press, in order.
void TestWinProgram::f7PutsThePointerPositionIntoTheList()
{
    WinProgram program;
    const QString window = startWindow(program);
    QVERIFY2(!window.isEmpty(), qPrintable(program.report()));
    QVERIFY(FormKeys::press(keys(), {"Tab", "Tab", "Tab", "ctrl+a", "BackSpace"})); // the delay
    QVERIFY(xdotool({"type", "--delay", "20", "250"}));
    QVERIFY(FormKeys::press(keys(), {"Tab", "ctrl+a", "BackSpace"})); // the note
    QVERIFY(xdotool({"type", "--delay", "20", "captured"}));

    WinProgram other;
    other.start(environment(), {WINBACKEND_PATH, "window", "another program"});
    QVERIFY2(other.waitForLine("shown"), qPrintable(other.report()));
    QVERIFY(giveKeyboard(findWindow("another program")));
    const QList<QPoint> positions{{1000, 100}, {5, 760}, {1023, 767}, {0, 0}};
    for (int i = 0; i < positions.size(); ++i) {
        QVERIFY(xdotool({"mousemove", "--sync", QString::number(positions[i].x()),
                         QString::number(positions[i].y()), "key", "F7"}));
        // The pointer rests until the window has taken the spot, as a user's hand would.
        QTRY_COMPARE_WITH_TIMEOUT(savedPoints(), i + 1, 30000);
    }
    QVERIFY(closeWindow(window));
    QVERIFY2(program.process.waitForFinished(60000), qPrintable(program.report()));
    QCOMPARE(program.process.exitCode(), 0);
    QCOMPARE(exitFile().replace("\r\n", "\n"),
             QByteArray("1000,100,250,captured\n5,760,250,captured\n1023,767,250,captured\n"
                        "0,0,250,captured\n"));
}

void TestWinProgram::dialogsExportAndImportInTheCodePage_data()
{
    QTest::addColumn<QByteArray>("imported");
    QTest::newRow("the code page") << QByteArray(inCodePage).replace("\n", "\r\n");
    QTest::newRow("UTF-8 with a byte-order mark")
        << "\xEF\xBB\xBF" + QStringLiteral("100,200,0,第一\r\n300,400,5,二\r\n").toUtf8();
}

// On a Chinese Windows, Import through its dialog reads the notes of a file in the code page or
// in UTF-8 with a byte-order mark, and Export through its dialog writes them in the code page, as
// does the exit file.
void TestWinProgram::dialogsExportAndImportInTheCodePage()
{
    QFETCH(QByteArray, imported);
    writePoints(imported, "imported.txt");
    QProcessEnvironment chinese;
    QVERIFY(chineseSystem(&chinese));
    WinProgram program;
    const QString window = startWindow(program, chinese);
    QVERIFY2(!window.isEmpty(), qPrintable(program.report()));
    // To the x field; on over the three others and Start to Import.
    QVERIFY(FormKeys::press(keys(), {"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}));
    QVERIFY(chooseInDialog(QStringLiteral("打开"), workDir->filePath("imported.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(savedPoints(), 2, 30000);
    // From Import over Clear, Add and Stop to Export.
    QVERIFY(giveKeyboard(window));
    QVERIFY(FormKeys::press(keys(), {"Tab", "Tab", "Tab", "Tab", "space"}));
    const QString exported = workDir->filePath("exported.txt");
    QVERIFY(chooseInDialog(QStringLiteral("另存为"), exported));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(exported), 30000);
    QVERIFY(closeWindow(window));
    QVERIFY2(program.process.waitForFinished(60000), qPrintable(program.report()));
    QCOMPARE(program.process.exitCode(), 0);

    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().replace("\r\n", "\n"), inCodePage);
    QCOMPARE(exitFile().replace("\r\n", "\n"), inCodePage);
}

QTEST_GUILESS_MAIN(TestWinProgram)
#include "tst_winprogram.moc"
