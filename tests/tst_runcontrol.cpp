// SPDX-License-Identifier: MIT
#include "platform/fake/recordingmouse.h"
#include "session/clicksession.h"
#include "testpoints.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// A mouse that, like a desktop portal, may click only once the user has said yes: prepare()
// waits for answer(), and until then nothing it is asked to do reaches the recording.
class ConsentMouse final : public Mouse
{
public:
    void moveTo(int x, int y) override
    {
        if (allowed)
            recording.moveTo(x, y);
    }
    void press(MouseButton button) override
    {
        if (allowed)
            recording.press(button);
    }
    void release(MouseButton button) override
    {
        if (allowed)
            recording.release(button);
    }
    void prepare(const PrepareDone &done) override
    {
        ++asked;
        if (allowed)
            done(true, {});
        else
            pending.push_back(done);
    }
    bool prepared() const override { return allowed; }
    std::string notice() const override { return "只能点击 X11 窗口"; }

    void answer(bool yes)
    {
        allowed = yes;
        for (const PrepareDone &done : std::exchange(pending, {}))
            done(yes, yes ? "" : "用户拒绝了远程控制请求");
    }

    RecordingMouse recording;
    std::atomic<bool> allowed{false};
    std::vector<PrepareDone> pending;
    int asked = 0;
};

template <typename T> T *child(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no %s in the window", name);
    return found;
}

// Away from the points: a run keeps its clicks off the program's own windows.
void showAside(Widget &window)
{
    window.move(2000, 2000);
    window.show();
}

void addPoint(Widget &window, int x, int y)
{
    child<QLineEdit>(window, "lineEdit_addX")->setText(QString::number(x));
    child<QLineEdit>(window, "lineEdit_addY")->setText(QString::number(y));
    child<QLineEdit>(window, "lineEdit_addMs")->setText("20");
    QTest::mouseClick(child<QPushButton>(window, "pushButton_4"), Qt::LeftButton);
}

void press(Widget &window, const char *button)
{
    QTest::mouseClick(child<QPushButton>(window, button), Qt::LeftButton);
}

} // namespace

Q_DECLARE_METATYPE(Activity)
Q_DECLARE_METATYPE(RunControl::Refusal)

class TestRunControl : public QObject
{
    Q_OBJECT

private slots:
    void noticeShowsOnceAtStart();
    void startAsksThenClicksOnceAllowed();
    void refusalIsShownAndNothingClicks();
    void stopWhileAskingStartsNoRun();
    void askingHoldsPickAndRecordBack_data();
    void askingHoldsPickAndRecordBack();
    void startsThatMayNotBegin_data();
    void startsThatMayNotBegin();
    void oneStopEndsEveryRunAndNothingClicksAfter();
};

void TestRunControl::noticeShowsOnceAtStart()
{
    ConsentMouse mouse;
    Widget window(mouse);
    showAside(window);
    QLabel *status = child<QLabel>(window, "label_status");
    QVERIFY(status->isVisible());
    QCOMPARE(status->text(), QStringLiteral("只能点击 X11 窗口"));
    // It sits outside the tab order: the form's chain is unchanged.
    QCOMPARE(status->focusPolicy(), Qt::NoFocus);
}

void TestRunControl::startAsksThenClicksOnceAllowed()
{
    ConsentMouse mouse;
    Widget window(mouse);
    showAside(window);
    addPoint(window, 100, 200);
    QLabel *status = child<QLabel>(window, "label_status");

    press(window, "pushButton_6"); // Start: returns at once, asking
    press(window, "pushButton_6"); // a second run, asked for only once
    QCOMPARE(mouse.asked, 1);
    QVERIFY(status->text().contains(QStringLiteral("正在请求点击权限")));
    QTest::qWait(100);
    QCOMPARE(mouse.recording.clickCount(), 0);

    mouse.answer(true);
    QVERIFY(status->isHidden());
    QTRY_VERIFY(mouse.recording.clickCount() >= 4);
    // Both runs are going: a start with the mouse ready begins a run at once.
    press(window, "pushButton_7");
    const int stopped = mouse.recording.clickCount();
    QTest::qWait(100);
    QCOMPARE(mouse.recording.clickCount(), stopped);
    press(window, "pushButton_6");
    QTRY_VERIFY(mouse.recording.clickCount() > stopped);
    QCOMPARE(mouse.asked, 1);
    press(window, "pushButton_7");
}

void TestRunControl::refusalIsShownAndNothingClicks()
{
    ConsentMouse mouse;
    Widget window(mouse);
    showAside(window);
    addPoint(window, 100, 200);
    press(window, "pushButton_6");
    mouse.answer(false);
    QLabel *status = child<QLabel>(window, "label_status");
    QVERIFY(status->isVisible());
    QVERIFY(status->text().contains(QStringLiteral("用户拒绝了远程控制请求")));
    QTest::qWait(100);
    QCOMPARE(mouse.recording.operations().size(), 0);

    // Start asks again.
    press(window, "pushButton_6");
    QCOMPARE(mouse.asked, 2);
    QVERIFY(status->text().contains(QStringLiteral("正在请求点击权限")));
}

void TestRunControl::stopWhileAskingStartsNoRun()
{
    ConsentMouse mouse;
    Widget window(mouse);
    showAside(window);
    addPoint(window, 100, 200);
    press(window, "pushButton_6");
    press(window, "pushButton_7"); // Stop before the user has answered
    mouse.answer(true);
    QTest::qWait(200);
    QCOMPARE(mouse.recording.clickCount(), 0);
}

// A Start waiting for permission must not let the overlay or a recording open: once the user
// allows, the run would click under the overlay or into the recording. Stop ends the waiting,
// and then they may.
void TestRunControl::askingHoldsPickAndRecordBack_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("stopFirst");
    QTest::newRow("pick") << "toolButton_pick" << false;
    QTest::newRow("pick many") << "toolButton_pickMany" << false;
    QTest::newRow("record") << "pushButton_record" << false;
    QTest::newRow("pick after Stop") << "toolButton_pick" << true;
    QTest::newRow("record after Stop") << "pushButton_record" << true;
}

void TestRunControl::askingHoldsPickAndRecordBack()
{
    QFETCH(QString, button);
    QFETCH(bool, stopFirst);
    ConsentMouse mouse;
    Widget window(mouse);
    int recordersStarted = 0;
    window.setClickRecorder([&](PressCallback, std::string &) {
        ++recordersStarted;
        return std::make_unique<ClickRecorder>();
    });
    showAside(window);
    addPoint(window, 100, 200);
    press(window, "pushButton_6");
    if (stopFirst)
        press(window, "pushButton_7");
    QTest::mouseClick(child<QAbstractButton>(window, qPrintable(button)), Qt::LeftButton);
    QCOMPARE(window.isPicking() || window.isRecording(), stopFirst);
    QCOMPARE(recordersStarted, window.isRecording() ? 1 : 0);
    const QString told = child<QLabel>(window, "label_record")->text();
    QVERIFY2(told.contains(QStringLiteral("正在请求点击权限")) != stopFirst, qPrintable(told));

    mouse.answer(true);
    if (stopFirst) {
        QTest::qWait(100); // a run would have clicked five times by now
        QCOMPARE(mouse.recording.clickCount(), 0);
        QVERIFY(window.isPicking() || window.isRecording());
    } else {
        QTRY_VERIFY(mouse.recording.clickCount() > 0); // the Start goes on
        QVERIFY(!window.isPicking());
        QVERIFY(!window.isRecording());
    }
    press(window, "pushButton_7");
}

// Who asks makes no difference: the window, the tray, a key, the command channel and a play all
// start through the one control, and get the same answer.
void TestRunControl::startsThatMayNotBegin_data()
{
    QTest::addColumn<Activity>("before"); // what goes on when Start comes
    QTest::addColumn<bool>("atPointer");
    QTest::addColumn<RunControl::Refusal>("refusal");
    QTest::addColumn<int>("runs");

    using R = RunControl::Refusal;
    QTest::newRow("idle, the list") << Activity::Idle << false << R::None << 1;
    QTest::newRow("idle, the pointer") << Activity::Idle << true << R::None << 1;
    // Twice Start with a list is two runs, as ever.
    QTest::newRow("running, the list") << Activity::Running << false << R::None << 2;
    // At the pointer a second run would click where the first does, and from Start, Start again.
    QTest::newRow("running, the pointer") << Activity::Running << true << R::PointerRunGoing << 1;
    QTest::newRow("recording") << Activity::Recording << false << R::Recording << 0;
    QTest::newRow("picking, the pointer") << Activity::Picking << true << R::Picking << 0;
}

void TestRunControl::startsThatMayNotBegin()
{
    QFETCH(Activity, before);
    QFETCH(bool, atPointer);
    QFETCH(RunControl::Refusal, refusal);
    QFETCH(int, runs);
    RecordingMouse mouse;
    ClickSession session(mouse);
    session.list().append(point(10, 10, 5));
    RunControl &control = session.control();
    if (before == Activity::Running)
        QCOMPARE(control.start({}), RunControl::Refusal::None);
    else if (before != Activity::Idle)
        control.begin(before);
    RunOptions options;
    if (atPointer)
        options.place = RunOptions::Place::Pointer;

    QCOMPARE(control.refusalToStart(options), refusal);
    QCOMPARE(control.start(options), refusal);
    QCOMPARE(session.runner().activeRuns(), runs);
    QCOMPARE(control.current(), runs > 0 ? Activity::Running : before);
    control.stopAll();
    QTRY_COMPARE(session.runner().activeRuns(), 0);
}

void TestRunControl::oneStopEndsEveryRunAndNothingClicksAfter()
{
    RecordingMouse mouse;
    ClickSession session(mouse);
    session.list().append(point(10, 10, 0));
    RunControl &control = session.control();
    QSignalSpy stopped(&control, &RunControl::runsStopped);
    for (int i = 0; i < 3; ++i)
        control.start({});
    QTRY_VERIFY(mouse.clickCount() > 30);
    control.stopAll();
    const int atStop = mouse.operations().size();
    QCOMPARE(control.current(), Activity::Idle);
    QCOMPARE(stopped.size(), 1);
    QTest::qWait(50); // thousands of clicks at 0 ms
    QCOMPARE(mouse.operations().size(), atStop);
    QTRY_COMPARE(session.runner().activeRuns(), 0);

    // Runs that end by their options leave the control idle too.
    RunOptions once;
    once.rounds = 1;
    control.start(once);
    QTRY_COMPARE(control.current(), Activity::Idle);
    QCOMPARE(mouse.operations().size(), atStop + 3);
}

QTEST_MAIN(TestRunControl)
#include "tst_runcontrol.moc"
