// SPDX-License-Identifier: MIT
#include "platform/fake/recordingmouse.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <thread>

namespace {

// A hand watch that the test moves: moveHand() calls the window's callback from a thread of its
// own, as the system's watch would.
struct FakeHand
{
    // Its lifetime is the watch: making one raises the count and stores the callback, destroying
    // it undoes both, so the tests read from `watches` whether the window still holds one.
    class Watch final : public HandMotionWatch
    {
    public:
        Watch(FakeHand &hand, std::function<void()> moved) : hand(hand)
        {
            hand.moved = std::move(moved);
            ++hand.watches;
        }
        ~Watch() override
        {
            --hand.watches;
            // With no watch left the function is empty, so a moveHand() now would throw in its
            // thread and end the test program.
            hand.moved = {};
        }

    private:
        FakeHand &hand;
    };

    // The maker keeps a pointer to this object, so a FakeHand must outlive the window; the tests
    // declare it first.
    HandMotionWatching watching()
    {
        return [this](std::function<void()> moved, std::string &) {
            return std::make_unique<Watch>(*this, std::move(moved));
        };
    }
    void moveHand()
    {
        // The join holds up the calling GUI thread until the callback returns, so anything the
        // callback queues for that thread runs later. Tests therefore wait for the effect with
        // QTRY_COMPARE.
        std::thread([this] { moved(); }).join();
    }

    std::function<void()> moved;
    int watches = 0;
};

template <typename T> T *child(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no %s in the window", name);
    return found;
}

void click(QWidget *control)
{
    // Near the left edge, since a check box wider than its text ignores clicks beyond the text,
    // where its centre may lie.
    QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(8, control->height() / 2));
}

} // namespace

// The window's option to stop when the user moves the mouse: ticked with the mouse, it has Start
// watch the hand until its runs end, and a hand move stops them as Stop does.
class TestHandStop : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void handMoveStopsARunFromStart();
    void withoutTheOptionNothingIsWatched();
    void theWatchEndsWithTheRuns_data();
    void theWatchEndsWithTheRuns();
    void greyedWithTheReasonWhereItCannotTell();

private:
    void startWithOneSlowPoint(Widget &window, bool stopOnMove);
};

void TestHandStop::init()
{
    // The option is kept in the settings, so a tick left by one test would otherwise carry into
    // the next.
    QSettings().clear();
}

// A failed check here returns from this helper only; the calling test goes on.
void TestHandStop::startWithOneSlowPoint(Widget &window, bool stopOnMove)
{
    window.show();
    auto *fold = child<QToolButton>(window, "toolButton_options");
    if (!fold->isChecked())
        click(fold);
    auto *option = child<QCheckBox>(window, "checkBox_stopOnMove");
    QVERIFY(option->isVisible());
    // A click toggles, so it is made only when the state differs. With false on a fresh window the
    // greyed option needs none.
    if (option->isChecked() != stopOnMove)
        click(option);
    QCOMPARE(option->isChecked(), stopOnMove);
    // Beside the window: a run keeps its clicks off the program's own windows.
    const QPoint beside = window.frameGeometry().topRight() + QPoint(20, 20);
    child<QLineEdit>(window, "lineEdit_addX")->setText(QString::number(beside.x()));
    child<QLineEdit>(window, "lineEdit_addY")->setText(QString::number(beside.y()));
    // A minute between clicks keeps the count at 1 for as long as a test looks.
    child<QLineEdit>(window, "lineEdit_addMs")->setText("60000");
    click(child<QPushButton>(window, "pushButton_4"));
    click(child<QPushButton>(window, "pushButton_6"));
}

void TestHandStop::handMoveStopsARunFromStart()
{
    RecordingMouse mouse;
    FakeHand hand;
    Widget window(mouse);
    window.setHandMotionWatch(hand.watching(), HandMotionSupport::Watched);
    startWithOneSlowPoint(window, true);
    QTRY_COMPARE(mouse.clickCount(), 1);
    QCOMPARE(hand.watches, 1);
    hand.moveHand();
    QTRY_COMPARE(hand.watches, 0);
    // Time for a click that slipped past the stop to show up.
    QTest::qWait(100);
    QCOMPARE(mouse.clickCount(), 1);
    QVERIFY(QSettings().value("run/stopOnMove").toBool());
    // The window is idle again, as after Stop: Start starts a run, watched anew.
    click(child<QPushButton>(window, "pushButton_6"));
    // The mouse keeps counting across runs: 1 from the first and 1 from this one.
    QTRY_COMPARE(mouse.clickCount(), 2);
    QCOMPARE(hand.watches, 1);
    click(child<QPushButton>(window, "pushButton_7"));
}

void TestHandStop::withoutTheOptionNothingIsWatched()
{
    RecordingMouse mouse;
    FakeHand hand;
    Widget window(mouse);
    window.setHandMotionWatch(hand.watching(), HandMotionSupport::Watched);
    startWithOneSlowPoint(window, false);
    QTRY_COMPARE(mouse.clickCount(), 1);
    QCOMPARE(hand.watches, 0);
    click(child<QPushButton>(window, "pushButton_7"));
}

void TestHandStop::theWatchEndsWithTheRuns_data()
{
    QTest::addColumn<bool>("byStop"); // or by its one round
    QTest::newRow("Stop") << true;
    QTest::newRow("its rounds") << false;
}

void TestHandStop::theWatchEndsWithTheRuns()
{
    QFETCH(bool, byStop);
    RecordingMouse mouse;
    FakeHand hand;
    Widget window(mouse);
    window.setHandMotionWatch(hand.watching(), HandMotionSupport::Watched);
    if (!byStop) {
        child<QComboBox>(window, "comboBox_end")->setCurrentIndex(1);
        child<QSpinBox>(window, "spinBox_rounds")->setValue(1);
    }
    startWithOneSlowPoint(window, true);
    QTRY_COMPARE(mouse.clickCount(), 1);
    if (byStop) {
        click(child<QPushButton>(window, "pushButton_7"));
        // Stop ends the watch before its click returns, so no waiting is needed here.
        QCOMPARE(hand.watches, 0);
    } else {
        // The wait gives up after 5 seconds by default, so the round must end without sitting out
        // the point's 60.
        QTRY_COMPARE(hand.watches, 0);
    }
}

void TestHandStop::greyedWithTheReasonWhereItCannotTell()
{
    RecordingMouse mouse;
    FakeHand hand;
    Widget window(mouse);
    // A working watch is handed over all the same, so the support value alone has to grey the
    // option.
    window.setHandMotionWatch(hand.watching(), HandMotionSupport::HiddenByWayland);
    startWithOneSlowPoint(window, false);
    auto *option = child<QCheckBox>(window, "checkBox_stopOnMove");
    QVERIFY(!option->isEnabled());
    QVERIFY2(option->toolTip().contains("Wayland"), qPrintable(option->toolTip()));
    QVERIFY(!window.runOptions().stopOnMove);
    click(child<QPushButton>(window, "pushButton_7"));
}

QTEST_MAIN(TestHandStop)
#include "tst_handstop.moc"
