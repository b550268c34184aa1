// SPDX-License-Identifier: MIT
// A second clicker on the same desktop: the keys the first holds are said to be held by another
// window of this program, not by "another program", in the window's language.
#include "programdriver.h"
#include "xvfbserver.h"

#include <QtTest>

#include <X11/Xlib.h>

// Starts a clicker on an Xvfb server where its F8 key is already held, and looks for the expected
// reason in what it writes to standard error. The holder is either another clicker, run by
// ProgramDriver, or a bare Xlib client that grabs the key itself. The holder has to be in place
// before the second program starts and is ended only after that program has finished.
class TestSecondWindow : public QObject
{
    Q_OBJECT

private slots:
    void keysTheFirstHoldsAreNamedAsItsOwn_data();
    void keysTheFirstHoldsAreNamedAsItsOwn();
};

void TestSecondWindow::keysTheFirstHoldsAreNamedAsItsOwn_data()
{
    QTest::addColumn<bool>("firstIsAClicker");
    QTest::addColumn<QString>("said");
    QTest::newRow("another clicker holds F6 to F9")
        << true << "Hotkey not available: F8: 已被本程序的另一个窗口占用";
    QTest::newRow("another program holds F8")
        << false << "Hotkey not available: F8: 已被另一个程序占用";
}

void TestSecondWindow::keysTheFirstHoldsAreNamedAsItsOwn()
{
    QFETCH(bool, firstIsAClicker);
    QFETCH(QString, said);
    XvfbServer server(QSize(800, 600));
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));

    ProgramDriver first(server);
    Display *other = nullptr;
    if (firstIsAClicker) {
        QVERIFY(first.start());
    } else {
        other = XOpenDisplay(server.display().toLatin1().constData());
        QVERIFY(other);
        // AnyModifier takes F8 with every combination of modifiers, so a later grab of the key by
        // another client fails.
        XGrabKey(other, XKeysymToKeycode(other, XStringToKeysym("F8")), AnyModifier,
                 DefaultRootWindow(other), True, GrabModeAsync, GrabModeAsync);
        // Waits until the server has handled the grab; otherwise the second program might get F8
        // first.
        XSync(other, False);
    }

    QTemporaryDir workDir;
    QProcess second;
    QProcessEnvironment environment = server.environment();
    environment.insert("LANGUAGE", "zh_CN");
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(workDir.path());
    second.start(CLICKER_PATH, QStringList());
    QVERIFY(second.waitForStarted());
    QString errors;
    // Output can arrive in pieces, so each try adds what is new and searches the whole text
    // gathered so far.
    QTRY_VERIFY_WITH_TIMEOUT(
        (errors += QString::fromLocal8Bit(second.readAllStandardError()), errors.contains(said)),
        20000);
    second.terminate();
    QVERIFY(second.waitForFinished());
    if (firstIsAClicker)
        QVERIFY(first.terminate());
    else
        XCloseDisplay(other);
}

QTEST_GUILESS_MAIN(TestSecondWindow)
#include "tst_secondwindow.moc"
