// SPDX-License-Identifier: MIT
// The program's tray icon under a tray host (trayer) on a private X server, its menu opened with
// the pointer's right button and worked with the keyboard, as a person would.
#include "observedclicks.h"
#include "programdriver.h"
#include "xvfbserver.h"

#include <QtTest>

namespace {

// The menu's items, in its order.
enum Item { Start = 1, Stop, Record, ShowHide, Quit };

} // namespace

class TestTrayIcon : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void menuWorksTheProgram();
    void closingTheWindowStillEndsTheProgram();

private:
    QStringList otherWindows();
    bool choose(Item item);
    QVector<QPoint> runClicks();

    std::unique_ptr<XvfbServer> server;
    QProcess trayHost;
    std::unique_ptr<ProgramDriver> program;
    std::unique_ptr<ObservedClicks> observed;
};

void TestTrayIcon::init()
{
    server = std::make_unique<XvfbServer>(QSize(1280, 800));
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    observed = std::make_unique<ObservedClicks>();
    QVERIFY2(observed->start(*server, &error), qPrintable(error));
    // Away from the program's window, which has no window manager to keep it off the tray.
    trayHost.setProcessEnvironment(server->environment());
    trayHost.start("trayer", {"--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                              "--width", "100", "--height", "24", "--SetDockType", "false"});
    QVERIFY2(trayHost.waitForStarted(), "trayer (Debian: trayer) does not start");
    QVERIFY(server->xdotool({"search", "--sync", "--onlyvisible", "--class", "trayer"}));
    program = std::make_unique<ProgramDriver>(*server);
    QVERIFY(program->start());
    QTRY_COMPARE(otherWindows().size(), 1); // the icon
}

void TestTrayIcon::cleanup()
{
    program.reset();
    trayHost.kill();
    trayHost.waitForFinished();
    observed.reset();
    server.reset();
}

// The program's visible windows other than its main one: the icon, and the menu while it is
// open.
QStringList TestTrayIcon::otherWindows()
{
    QString found;
    if (!server->xdotool({"search", "--onlyvisible", "--class", "clicker"}, &found))
        return {};
    QStringList windows = found.split('\n');
    windows.removeAll(program->windowId());
    return windows;
}

// Opens the icon's menu with the right button and chooses `item` with the keyboard.
bool TestTrayIcon::choose(Item item)
{
    // The menu chosen from before has gone.
    if (!QTest::qWaitFor([&] { return otherWindows().size() == 1; }, 10000)) {
        qWarning() << "not one icon but" << otherWindows();
        return false;
    }
    const QString icon = otherWindows().constFirst();
    if (!server->xdotool({"mousemove", "--sync", "--window", icon, "10", "10", "click", "3"}) ||
        !QTest::qWaitFor([&] { return otherWindows().size() == 2; }, 10000)) {
        qWarning() << "no menu";
        return false;
    }
    // Off the icon, whose tooltip would show once the menu has gone; without crossing the menu.
    QStringList steps{"mousemove", "--sync", "600", "400", "key", "--delay", "50"};
    for (int down = 0; down < item; ++down)
        steps << "Down";
    return server->xdotool(steps << "Return");
}

// The left presses seen: the runs' clicks (the test presses the right button).
QVector<QPoint> TestTrayIcon::runClicks()
{
    QVector<QPoint> clicks;
    for (const ObservedClicks::Press &press : observed->presses()) {
        if (press.button == 1)
            clicks.append(press.position);
    }
    return clicks;
}

// A run moves the pointer to the point at each click, and would take it from the icon: it clicks
// once, then waits far longer than the test takes. Start, Stop and Start again: the second Start
// clicks once, as it begins a new run; Record after the Stop records, which it refuses while a
// run goes.
void TestTrayIcon::menuWorksTheProgram()
{
    QVERIFY(program->pressKeys({"Tab"}));
    QVERIFY(program->addPoint({"900", "600", "600000", "from the tray"}));

    QVERIFY(choose(Start));
    QTRY_COMPARE_WITH_TIMEOUT(runClicks().size(), 1, 20000);
    QVERIFY(choose(Stop));
    QVERIFY(choose(Start));
    QTRY_COMPARE_WITH_TIMEOUT(runClicks().size(), 2, 20000);
    QCOMPARE(runClicks(), (QVector<QPoint>{{900, 600}, {900, 600}}));
    QVERIFY(choose(Stop));

    QVERIFY(choose(ShowHide));
    QTRY_VERIFY(!program->windowShown(QStringLiteral("鼠标连点器")));
    QVERIFY(choose(ShowHide));
    QTRY_VERIFY(program->windowShown(QStringLiteral("鼠标连点器")));

    QVERIFY(choose(Record));
    QTRY_VERIFY(program->windowShown(QStringLiteral("正在录制")));
    QVERIFY(choose(Record));
    QTRY_VERIFY(!program->windowShown(QStringLiteral("正在录制")));

    QVERIFY(choose(Quit));
    QVERIFY(program->exitsCleanly());
    // No other click; the right presses on the icon were the program's own, not recorded.
    QCOMPARE(runClicks().size(), 2);
    QCOMPARE(program->exitFile(), QByteArray("900,600,600000,from the tray\n"));
}

// The icon keeps no program alive whose window the user has closed.
void TestTrayIcon::closingTheWindowStillEndsTheProgram()
{
    QProcess closer;
    closer.setProcessEnvironment(server->environment());
    closer.start(CLOSEWINDOW_PATH, {program->windowId()});
    QVERIFY(closer.waitForFinished() && closer.exitCode() == 0);
    QVERIFY(program->exitsCleanly());
}

QTEST_GUILESS_MAIN(TestTrayIcon)
#include "tst_trayicon.moc"
