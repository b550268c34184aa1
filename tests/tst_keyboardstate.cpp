// SPDX-License-Identifier: MIT
#include "xvfbserver.h"

#include <QtTest>

// The toolkit's connection hears of the modifiers but not of the pointer buttons once the window's
// setting is made: a click run's presses then wake no thread of the program.
class TestKeyboardState : public QObject
{
    Q_OBJECT

private slots:
    void pointerButtonsNoLongerReachTheToolkit_data();
    void pointerButtonsNoLongerReachTheToolkit();
};

void TestKeyboardState::pointerButtonsNoLongerReachTheToolkit_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("as the toolkit asks") << false;
    QTest::newRow("with the window's setting") << true;
}

void TestKeyboardState::pointerButtonsNoLongerReachTheToolkit()
{
    QFETCH(bool, dropped);
    XvfbServer server({800, 600});
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QProcessEnvironment environment = server.environment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(KEYBOARDSTATEPROBE_PATH, dropped ? QStringList{"--drop"} : QStringList{});
    QVERIFY(probe.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
    QCOMPARE(probe.exitCode(), 0);
    const QStringList fields = output.split(' ');
    QCOMPARE(fields.size(), 4);
    const int buttons = fields[1].toInt(), modifiers = fields[3].toInt();
    QVERIFY2(modifiers >= 2, qPrintable(output)); // Shift down and up still come
    if (dropped)
        QCOMPARE(buttons, 0);
    else
        QVERIFY2(buttons >= 40, qPrintable(output)); // each press and release
}

QTEST_GUILESS_MAIN(TestKeyboardState)
#include "tst_keyboardstate.moc"
