// SPDX-License-Identifier: MIT
#include "wineprefix.h"
#include "xvfbserver.h"

#include <QtTest>

#include <memory>

// The Windows backend (platform/win), built with mingw-w64 into winbackend.exe together with the
// program's manifest, and run under Wine on private X servers. Wine's USER32 carries mouse_event
// and RegisterHotKey through its own input path onto the X server, and winbackend.exe reports
// what its windows and threads receive.

namespace {

// Several monitors for Wine: Xephyr nested in a private Xvfb, one Xephyr screen per monitor, side
// by side in this order under Xinerama. (Wine takes monitors from RandR outputs, and Xvfb has one
// output; those made by `xrandr --setmonitor` do not count. Xvfb's own Xinerama puts every screen
// at 0, 0.)
class NestedServer
{
public:
    ~NestedServer()
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            if (!server.waitForFinished(5000))
                server.kill();
        }
    }

    bool start(const XvfbServer &host, const QList<QSize> &screens, QString *error)
    {
        QStringList arguments{"-displayfd", "1"};
        for (const QSize size : screens)
            arguments << "-screen" << QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        arguments += QStringList{"+xinerama", "-nolisten", "tcp", "-noreset", "-no-host-grab"};
        environment = host.environment();
        server.setProcessEnvironment(environment);
        server.start("Xephyr", arguments);
        if (!server.waitForStarted(10000)) {
            *error = "cannot run Xephyr: " + server.errorString();
            return false;
        }
        while (!server.canReadLine()) {
            if (!server.waitForReadyRead(20000)) {
                *error = "Xephyr did not start: " +
                         QString::fromLocal8Bit(server.readAllStandardError());
                return false;
            }
        }
        environment.insert("DISPLAY", ':' + QString::fromLatin1(server.readLine()).trimmed());
        return true;
    }

    QProcessEnvironment environment;

private:
    QProcess server;
};

} // namespace

class TestWinBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void everyPixelIsClickedExactly_data();
    void everyPixelIsClickedExactly();
    void hotkeysReachTheListenerWhileAnotherProgramHasTheFocus_data();
    void hotkeysReachTheListenerWhileAnotherProgramHasTheFocus();
    void hotkeysHeldByAnotherProgramAreReported();
    void sideButtonsComeThroughTheMouseHook();
    void manifestDeclaresPerMonitorDpiAwareness();

private:
    bool xdotool(const QProcessEnvironment &display, const QStringList &arguments);
    bool clickEveryRowAndColumn(const QList<QSize> &screens, WinProgram &program, QString *error);

    WinePrefix prefix;
};

bool TestWinBackend::xdotool(const QProcessEnvironment &display, const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(display);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << tool.readAllStandardError();
        return false;
    }
    return true;
}

void TestWinBackend::initTestCase()
{
    QString error;
    QVERIFY2(prefix.create(&error), qPrintable(error));
}

// Every test starts its programs on its own display.
void TestWinBackend::cleanup()
{
    prefix.endSession();
}

void TestWinBackend::everyPixelIsClickedExactly_data()
{
    QTest::addColumn<QList<QSize>>("screens");
    QTest::addColumn<QStringList>("monitors"); // as Windows sees them: left top width height
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)})
        QTest::addRow("%dx%d", size.width(), size.height())
            << QList<QSize>{size}
            << QStringList{
                   QStringLiteral("0 0 %1 %2 primary").arg(size.width()).arg(size.height())};
    // Windows puts the primary monitor's corner at 0, 0, so the other one begins at -1280.
    QTest::newRow("two monitors, the primary on the right")
        << QList<QSize>{{1280, 1024}, {1920, 1080}}
        << QStringList{"-1280 0 1280 1024 secondary", "0 0 1920 1080 primary"};
}

// Runs winbackend's clicks on servers of its own with `screens` for monitors; false with the reason
// when the servers or Wine's settings for them cannot be set up.
bool TestWinBackend::clickEveryRowAndColumn(const QList<QSize> &screens, WinProgram &program,
                                            QString *error)
{
    const bool severalMonitors = screens.size() > 1;
    QSize hostSize(0, 0);
    for (const QSize size : screens)
        hostSize = {hostSize.width() + size.width(), std::max(hostSize.height(), size.height())};
    XvfbServer host(hostSize);
    NestedServer nested;
    if (!host.start(error) || (severalMonitors && !nested.start(host, screens, error)))
        return false;
    const QProcessEnvironment display = severalMonitors ? nested.environment : host.environment();
    // Wine is to read the monitors from Xinerama and take the last one as the primary, for this
    // run only.
    const QString settings = R"(HKCU\Software\Wine\X11 Driver)";
    const auto restoreSettings = qScopeGuard([&] {
        if (severalMonitors)
            prefix.run(display, {"reg", "delete", settings, "/f"});
    });
    if (severalMonitors &&
        (!prefix.run(display, {"reg", "add", settings, "/v", "UseXRandR", "/d", "N", "/f"}) ||
         !prefix.run(display, {"reg", "add", settings, "/v", "PrimaryMonitor", "/d",
                               QString::number(screens.size() - 1), "/f"}))) {
        *error = "cannot set Wine's monitors";
        return false;
    }
    program.start(prefix.environment(display), {WINBACKEND_PATH, "clicks"});
    if (!program.process.waitForFinished(600000)) {
        *error = "winbackend did not end: " + program.process.errorString();
        return false;
    }
    return true;
}

// Every pixel of one row and one column of each monitor, and the corners, through the system
// mouse: on the primary monitor with the primary form of mouse_event, elsewhere with the
// virtual-desktop form.
void TestWinBackend::everyPixelIsClickedExactly()
{
    QFETCH(QList<QSize>, screens);
    QFETCH(QStringList, monitors);
    auto program = std::make_unique<WinProgram>();
    QString error;
    QVERIFY2(clickEveryRowAndColumn(screens, *program, &error), qPrintable(error));
    // On a loaded machine Wine has once ended the program before its first line, saying nothing:
    // no answer of the backend's. The run then starts again once, in a new Wine session.
    if (program->lines().isEmpty()) {
        qWarning("winbackend wrote nothing (%s); once more", qPrintable(program->report()));
        prefix.endSession();
        program = std::make_unique<WinProgram>();
        QVERIFY2(clickEveryRowAndColumn(screens, *program, &error), qPrintable(error));
    }
    const QStringList lines = program->lines();
    QStringList seenMonitors, faults;
    qsizetype expectedClicks = 0;
    for (const QString &line : lines) {
        if (line.startsWith("monitor ")) {
            seenMonitors.append(line.mid(8));
            const QStringList fields = line.split(' ');
            expectedClicks += fields[3].toInt() + fields[4].toInt() + 4;
        } else if (line.startsWith("missed ") || line.startsWith("lost ")) {
            faults.append(line);
        }
    }
    seenMonitors.sort();
    QVERIFY2(seenMonitors == monitors, qPrintable(program->report()));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.mid(0, 20).join('\n')));
    QCOMPARE(lines.isEmpty() ? QString() : lines.last(),
             QStringLiteral("clicked %1 missed 0 lost 0").arg(expectedClicks));
    QCOMPARE(program->process.exitCode(), 0);
}

void TestWinBackend::hotkeysReachTheListenerWhileAnotherProgramHasTheFocus_data()
{
    QTest::addColumn<QString>("bindings"); // winbackend's command
    QTest::addColumn<QStringList>("keys"); // as xdotool names them
    QTest::addColumn<QStringList>("presses");
    QTest::newRow("as the program comes")
        << "hotkeys" << QStringList{"F7", "F8", "F6", "F7", "F9"}
        << QStringList{"pressed F7", "pressed F8", "pressed F6", "pressed F7", "pressed F9"};
    // Each key also alone, after its combination: it must set off nothing.
    QTest::newRow("combinations") << "combinations"
                                  << QStringList{"ctrl+shift+F9", "F9", "k",     "alt+k", "F8",
                                                 "shift+F8",      "1",  "ctrl+1"}
                                  << QStringList{"pressed F9", "pressed F7", "pressed F8",
                                                 "pressed F6"};
    // "!" is Shift+1, "+" Shift+= and the keypad's + its own key: 1 and = alone set off nothing.
    QTest::newRow("typed with Shift, and the keypad")
        << "typed" << QStringList{"shift+1", "1", "KP_Add", "equal", "shift+equal"}
        << QStringList{"pressed F9", "pressed F7", "pressed F8"};
}

// Wine hands a key to its hotkeys while one of its own windows has the keyboard focus, as
// Windows does while any window has; with another X client's window focused, Wine sees no key.
void TestWinBackend::hotkeysReachTheListenerWhileAnotherProgramHasTheFocus()
{
    QFETCH(QString, bindings);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, presses);
    XvfbServer server({1280, 800});
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    WinProgram listener, other;
    listener.start(prefix.environment(server.environment()), {WINBACKEND_PATH, bindings});
    QVERIFY2(listener.waitForLine("listening"), qPrintable(listener.report()));
    other.start(prefix.environment(server.environment()),
                {WINBACKEND_PATH, "window", "another program"});
    QVERIFY2(other.waitForLine("shown"), qPrintable(other.report()));
    QVERIFY(xdotool(server.environment(), {"search", "--sync", "--name", "another program",
                                           "windowfocus", "--sync", "%1"}));

    QVERIFY(xdotool(server.environment(), {"key", keys.first()}));
    QTRY_VERIFY_WITH_TIMEOUT(listener.lines().contains(presses.first()), 10000);
    QStringList rest;
    for (const QString &key : keys.mid(1))
        rest << "key" << key;
    QVERIFY(xdotool(server.environment(), rest));
    QTRY_COMPARE_WITH_TIMEOUT(listener.lines().filter("pressed"), presses, 10000);
}

// Wine reports X's buttons 8 and 9, over one of its windows, as the side buttons to the
// process's one low-level mouse hook.
void TestWinBackend::sideButtonsComeThroughTheMouseHook()
{
    XvfbServer server({800, 600});
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    WinProgram listener, other;
    listener.start(prefix.environment(server.environment()), {WINBACKEND_PATH, "sidebuttons"});
    QVERIFY2(listener.waitForLine("listening"), qPrintable(listener.report()));
    other.start(prefix.environment(server.environment()),
                {WINBACKEND_PATH, "window", "another program"});
    QVERIFY2(other.waitForLine("shown"), qPrintable(other.report()));
    QVERIFY(xdotool(server.environment(), {"search", "--sync", "--name", "another program",
                                           "windowfocus", "--sync", "%1"}));
    QVERIFY(xdotool(server.environment(), {"mousemove", "300", "250", "click", "8"}));
    QTRY_VERIFY_WITH_TIMEOUT(listener.lines().contains("pressed F8"), 10000);
    QVERIFY(xdotool(server.environment(), {"click", "9", "click", "8"}));
    QTRY_COMPARE_WITH_TIMEOUT(listener.lines().filter("pressed"),
                              (QStringList{"pressed F8", "pressed F6", "pressed F8"}), 10000);
}

void TestWinBackend::hotkeysHeldByAnotherProgramAreReported()
{
    XvfbServer server({800, 600});
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    WinProgram holder, late;
    holder.start(prefix.environment(server.environment()), {WINBACKEND_PATH, "hotkeys"});
    QVERIFY2(holder.waitForLine("listening"), qPrintable(holder.report()));
    late.start(prefix.environment(server.environment()), {WINBACKEND_PATH, "hotkeys"});
    QVERIFY2(late.waitForLine("no hotkeys"), qPrintable(late.report()));
    const QStringList report{"unavailable F7: taken by another program",
                             "unavailable F8: taken by another program",
                             "unavailable F6: taken by another program",
                             "unavailable F9: taken by another program", "no hotkeys"};
    QCOMPARE(late.lines(), report);
}

// Wine reads the manifest from the program as Windows does; its processes are per-monitor aware
// whatever the manifest says, so only the declaration can be checked here.
void TestWinBackend::manifestDeclaresPerMonitorDpiAwareness()
{
    XvfbServer server({800, 600});
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    WinProgram program;
    program.start(prefix.environment(server.environment()), {WINBACKEND_PATH, "manifest"});
    QVERIFY2(program.process.waitForFinished(60000), qPrintable(program.report()));
    const QStringList declared{"dpiAwareness PerMonitorV2,PerMonitor", "dpiAware true/pm"};
    QCOMPARE(program.lines(), declared);
}

QTEST_GUILESS_MAIN(TestWinBackend)
#include "tst_winbackend.moc"
