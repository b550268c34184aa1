// SPDX-License-Identifier: MIT
// The program on a headless sway, native Wayland and no X server, with the stand-in portal on
// its session bus: the desktop binds its keys.
#include "fakeportalbus.h"
#include "swayserver.h"

#include <QtTest>

class TestWaylandShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void programAsksTheDesktopForStopAndCapture();
};

void TestWaylandShortcuts::programAsksTheDesktopForStopAndCapture()
{
    SwayServer sway({}, 1);
    QString error;
    QVERIFY2(sway.start(&error), qPrintable(error));
    FakePortalBus bus;
    QVERIFY2(bus.start({}, &error), qPrintable(error));

    QTemporaryDir home;
    QProcessEnvironment environment = sway.environment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
        environment.insert(name, home.path());
    environment.insert("LANGUAGE", "zh_CN");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(CLICKER_PATH, QStringList());
    QTRY_VERIFY_WITH_TIMEOUT(bus.methods().contains("BindShortcuts"), 20000);
    QCOMPARE(bus.methods(), (QStringList{"CreateSession", "BindShortcuts"}));

    // Only after the answer: what does not work is said once, and F7 and F8 do work.
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    // In the window's language, Chinese here.
    QVERIFY2(errors.contains("Hotkey not available: F6: 在 Wayland 上未绑定"), qPrintable(errors));
    QVERIFY2(!errors.contains("F7:") && !errors.contains("F8:"), qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestWaylandShortcuts)
#include "tst_waylandshortcuts.moc"
