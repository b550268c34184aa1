// SPDX-License-Identifier: MIT
#include "observedclicks.h"
#include "platform/handmotion.h"
#include "platform/mouse.h"
#include "window/widget.h"
#include "xvfbserver.h"

#include <QtTest>
#include <QtWidgets>

// The window on a Xephyr inside an Xvfb, with the system's mouse and hand watch: a person's
// mouse (the Xvfb's pointer over Xephyr's window) unfolds the run options, ticks 移动鼠标即停止
// and presses Start, and then moving it ends the run. The test runs itself again as the window's
// process on the inner server; this process keeps the servers.

namespace {

const char *hostVariable = "HANDSTOP_HOST_DISPLAY";

template <typename T> T *child(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no %s in the window", name);
    return found;
}

} // namespace

class TestHandStopOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void aRunFromStartEndsWhenTheHandMoves();

private:
    // xdotool on the Xvfb: the hand on the mouse.
    bool hand(const QStringList &arguments);
    // A left click by hand near the left end of `control`, where a check box has its box;
    // Xephyr's window lies at the Xvfb's corner, so the inner server's pixels are the outer one's.
    bool clickByHand(QWidget *control);
};

bool TestHandStopOnScreen::hand(const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", qEnvironmentVariable(hostVariable));
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    return tool.waitForFinished(20000) && tool.exitCode() == 0;
}

bool TestHandStopOnScreen::clickByHand(QWidget *control)
{
    const QPoint spot = control->mapToGlobal(QPoint(8, control->height() / 2));
    return hand({"mousemove", "--sync", QString::number(spot.x()), QString::number(spot.y()),
                 "click", "1"});
}

void TestHandStopOnScreen::aRunFromStartEndsWhenTheHandMoves()
{
    std::string mouseError;
    const std::unique_ptr<Mouse> mouse = createSystemMouse(mouseError);
    QVERIFY2(mouse, mouseError.c_str());
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(QProcessEnvironment::systemEnvironment(), &error), qPrintable(error));
    Widget window(*mouse);
    window.setHandMotionWatch(watchHandMotion, handMotionSupport());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    child<QLineEdit>(window, "lineEdit_addX")->setText("700");
    child<QLineEdit>(window, "lineEdit_addY")->setText("560");
    child<QLineEdit>(window, "lineEdit_addMs")->setText("300");
    child<QPushButton>(window, "pushButton_4")->click();

    auto *fold = child<QToolButton>(window, "toolButton_options");
    if (!fold->isChecked())
        QVERIFY(clickByHand(fold));
    auto *option = child<QCheckBox>(window, "checkBox_stopOnMove");
    QTRY_VERIFY(option->isVisible());
    QVERIFY(option->isEnabled());
    QVERIFY(clickByHand(option));
    QTRY_VERIFY(option->isChecked());
    QVERIFY(clickByHand(child<QPushButton>(window, "pushButton_6")));
    // The run's own moves, from Start to its point and back after the clicks, do not stop it.
    const QPoint point(700, 560);
    QTRY_VERIFY_WITH_TIMEOUT(observed.positions().count(point) >= 3, 20000);
    QCOMPARE(child<QLabel>(window, "label_remaining")->text(), QStringLiteral("直到停止"));
    const QVector<QPoint> positions = observed.positions();
    for (const QPoint position : positions.mid(positions.indexOf(point)))
        QCOMPARE(position, point);

    QVERIFY(hand({"mousemove", "600", "300"})); // off the window, over the desktop
    const int atMove = observed.count();
    QTest::qWait(1500); // five of the run's delays
    QVERIFY2(
        observed.count() <= atMove + 1,
        qPrintable(QStringLiteral("%1 presses after the move").arg(observed.count() - atMove)));
    // The window has done what Stop does: a run without an end shows 直到停止 until then.
    QCOMPARE(child<QLabel>(window, "label_remaining")->text(), QString());
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(hostVariable)) {
        QApplication application(argc, argv);
        TestHandStopOnScreen test;
        return QTest::qExec(&test, argc, argv);
    }
    QCoreApplication application(argc, argv);
    XvfbServer host(QSize(1024, 768));
    XvfbServer inner(QSize(800, 600), &host);
    QString error;
    if (!host.start(&error) || !inner.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QProcessEnvironment environment = inner.environment();
    environment.insert(hostVariable, host.display());
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess test;
    test.setProcessEnvironment(environment);
    test.setProcessChannelMode(QProcess::ForwardedChannels);
    test.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
    if (!test.waitForFinished(-1) || test.exitStatus() != QProcess::NormalExit)
        return 1;
    return test.exitCode();
}

#include "tst_handstoponscreen.moc"
