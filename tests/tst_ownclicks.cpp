// SPDX-License-Identifier: MIT
#include "observedclicks.h"
#include "platform/mouse.h"
#include "platform/windowstack.h"
#include "privatexvfbmain.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <cstdio>

// A run never works the program itself. The window runs in this process on a private Xvfb and
// clicks through XTest; the user's mouse is xdotool, pressing the window's buttons where they are
// on the screen, and an independent client sees every press the server delivers.
class TestOwnClicks : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aRunNeverPressesTheWindowsOwnButtons_data();
    void aRunNeverPressesTheWindowsOwnButtons();

private:
    QPoint centreOf(const char *button) const;
    bool pressWithTheMouse(QPoint at);
    int threads() const
    {
        return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    }

    std::unique_ptr<QTemporaryDir> workDir; // for the exit file
    QString previousDir;
    std::unique_ptr<Mouse> mouse;
    std::unique_ptr<Widget> window;
};

namespace {

const XvfbServer *server = nullptr;
const QPoint awayFromTheWindow(1000, 400);

} // namespace

void TestOwnClicks::init()
{
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
    std::string error;
    mouse = createSystemMouse(error);
    QVERIFY2(mouse, error.c_str());
    window = std::make_unique<Widget>(*mouse);
    window->setWindowStack(openWindowStack());
    window->move(100, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestOwnClicks::cleanup()
{
    window.reset();
    mouse.reset();
    QDir::setCurrent(previousDir);
    workDir.reset();
}

QPoint TestOwnClicks::centreOf(const char *button) const
{
    const auto *widget = window->findChild<QWidget *>(button);
    return widget->mapToGlobal(widget->rect().center());
}

bool TestOwnClicks::pressWithTheMouse(QPoint at)
{
    return server->xdotool(
        {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void TestOwnClicks::aRunNeverPressesTheWindowsOwnButtons_data()
{
    QTest::addColumn<bool>("atPointer");
    QTest::addColumn<QString>("pointOn"); // the button a listed point lies on
    QTest::addColumn<bool>("covered");    // by another program's window, which takes the clicks
    QTest::newRow("at the pointer, Start pressed with the mouse") << true << QString() << false;
    QTest::newRow("a listed point on Start") << false << "pushButton_6" << false;
    QTest::newRow("a listed point on Clear") << false << "pushButton_5" << false;
    QTest::newRow("a listed point on Clear, under another program's window")
        << false << "pushButton_5" << true;
}

// On Start, each click would start another run, whose clicks start more: thousands of runs in
// seconds. The run keeps those clicks off, says so, and goes on elsewhere; Stop, pressed with
// the mouse, ends it with no click after.
void TestOwnClicks::aRunNeverPressesTheWindowsOwnButtons()
{
    QFETCH(bool, atPointer);
    QFETCH(QString, pointOn);
    QFETCH(bool, covered);
    QProcess cover;
    if (covered) {
        const QPoint clear = centreOf("pushButton_5");
        cover.setProcessEnvironment(server->environment());
        cover.start("xev", {"-geometry",
                            QStringLiteral("30x20+%1+%2").arg(clear.x() - 15).arg(clear.y() - 10)});
        QVERIFY(server->xdotool({"search", "--sync", "--onlyvisible", "--name", "Event Tester"}));
    }
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(*server, &error), qPrintable(error));
    window->findChild<QComboBox *>("comboBox_place")->setCurrentIndex(atPointer ? 1 : 0);
    const auto add = [&](QPoint at) {
        window->findChild<QLineEdit *>("lineEdit_addX")->setText(QString::number(at.x()));
        window->findChild<QLineEdit *>("lineEdit_addY")->setText(QString::number(at.y()));
        window->findChild<QLineEdit *>("lineEdit_addMs")->setText("30");
        window->findChild<QPushButton *>("pushButton_4")->click();
    };
    if (atPointer)
        add(awayFromTheWindow); // at the pointer its place does not count, its delay does
    else
        add(centreOf(qPrintable(pointOn)));
    const int threadsBefore = threads();

    QVERIFY(pressWithTheMouse(centreOf("pushButton_6")));
    QTRY_VERIFY(observed.count() >= 1); // the user's own press on Start
    QTest::qWait(1000);                 // some thirty of the run's clicks
    // Where another program's window is on top, the clicks are that program's.
    if (covered)
        QVERIFY2(observed.count() > 10, qPrintable(QString::number(observed.count())));
    else
        QCOMPARE(observed.count(), 1);
    QCOMPARE(window->points().size(), 1); // Clear was not pressed either
    // One run, and no pile of threads: the toolkit may start a few of its own meanwhile, while
    // runs that start runs make hundreds in a second.
    QVERIFY2(threads() < threadsBefore + 20, qPrintable(QString::number(threads())));
    const QString status = window->findChild<QLabel *>("label_runStatus")->text();
    QVERIFY2(status.startsWith(QStringLiteral("运行中 1 个")), qPrintable(status));
    QCOMPARE(status.contains(QStringLiteral("落在本程序窗口上，未点击")), !covered);

    // At the pointer the run clicks once the pointer is off the window.
    if (atPointer) {
        QVERIFY(server->xdotool({"mousemove", "--sync", QString::number(awayFromTheWindow.x()),
                                 QString::number(awayFromTheWindow.y())}));
        QTRY_VERIFY(observed.count() > 3);
        QCOMPARE(observed.positions().last(), awayFromTheWindow);
    }

    // A run that moves the pointer takes it from the user's hand between xdotool's move and its
    // press: that is what F8 is for.
    if (covered) {
        window->hotkeyPressed(Hotkey::StopRuns);
    } else {
        QVERIFY(pressWithTheMouse(centreOf("pushButton_7")));
        const auto stopPressed = [&] {
            const QVector<QPoint> positions = observed.positions();
            return !positions.isEmpty() && positions.last() == centreOf("pushButton_7");
        };
        QTRY_VERIFY_WITH_TIMEOUT(stopPressed(), 20000);
    }
    QTRY_COMPARE(window->findChild<QLabel *>("label_runStatus")->text().startsWith("已停止"), true);
    // Presses made before the stop may still be on their way to the observer: they have all come
    // once a second passes without one. After that the stopped run stays silent.
    int atStop = observed.count();
    for (QDeadlineTimer deadline(20000); !deadline.hasExpired();) {
        QTest::qWait(1000);
        if (observed.count() == atStop)
            break;
        atStop = observed.count();
    }
    QTest::qWait(300); // ten of the run's delays
    QCOMPARE(observed.count(), atStop);
    QTRY_VERIFY(threads() < threadsBefore + 20);
}

int main(int argc, char *argv[])
{
    return testOnPrivateXvfb<TestOwnClicks>(argc, argv, &server);
}

#include "tst_ownclicks.moc"
