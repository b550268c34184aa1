// SPDX-License-Identifier: MIT
#include "platform/fake/recordingmouse.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

// Picking spots on the overlay, with the window offscreen. With Qt 6 the offscreen desktop has
// two monitors: L 1280x1024 at 0, 0 and R 800x600 at 1280, 200.
class TestPickOverlay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theOverlayCoversEveryMonitor();
    void aClickFillsTheFieldsWithItsDesktopPosition_data();
    void aClickFillsTheFieldsWithItsDesktopPosition();
    void escapeOrTheRightButtonChangesNothing_data();
    void escapeOrTheRightButtonChangesNothing();
    void pickingManyAddsAPointForEachClickInOrder();
    void runsAndPickingKeepApart();
    void closingASurfaceAsAWindowManagerDoesEndsPicking_data();
    void closingASurfaceAsAWindowManagerDoesEndsPicking();

private:
    // The test changes into this directory for its run, and cleanup() leaves it before deleting
    // it.
    std::unique_ptr<QTemporaryDir> workDir; // for the exit file
    QString previousDir;
    // Declared before the window, so that when the test object is destroyed the window goes first
    // and the mouse it was given is still there.
    RecordingMouse mouse;
    std::unique_ptr<Widget> window;

    // Looks a widget up by object name and type, at any depth below the window. A miss ends the
    // whole program through qFatal(), so callers can use the result without a null check.
    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    QString text(const char *field) const { return child<QLineEdit>(field)->text(); }
    void setText(const char *field, const QString &text) { child<QLineEdit>(field)->setText(text); }
    // The click is sent straight to the button, not to a spot on the screen, so it arrives even
    // while the overlay lies over the window. runsAndPickingKeepApart() depends on that.
    void press(const char *button)
    {
        QTest::mouseClick(child<QAbstractButton>(button), Qt::LeftButton);
    }
};

namespace {

// Hidden surfaces are left out, so an empty list means that no overlay can be seen, whether or not
// its widgets have been deleted yet.
QList<QWidget *> surfaces()
{
    QList<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("pickSurface") && widget->isVisible())
            shown.append(widget);
    return shown;
}

// The number is the index in QGuiApplication::screens(). The result is null while no surface is
// shown there, and moveTo() and clickAt() use it unchecked, so picking must have started first.
QWidget *surfaceOn(int screen)
{
    QScreen *wanted = QGuiApplication::screens().value(screen);
    for (QWidget *surface : surfaces())
        if (surface->screen() == wanted)
            return surface;
    return nullptr;
}

// Through the window system, as the pointer's events come.
void moveTo(QWidget *surface, QPoint local)
{
    QTest::mouseMove(surface->windowHandle(), local);
}

// A click that also moves there first, as a hand does.
void clickAt(QWidget *surface, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    moveTo(surface, local);
    QTest::mouseClick(surface->windowHandle(), button, {}, local);
}

} // namespace

void TestPickOverlay::init()
{
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
    // Made after the change of directory, so that the exit file ends up in the temporary one.
    window = std::make_unique<Widget>(mouse);
    // Away from the points: a run keeps its clicks off the program's own windows.
    window->move(2000, 2000);
    window->show();
    window->activateWindow(); // for the shortcuts
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    // The tests look for these values again: 7 and 8 show that a cancelled pick left the fields
    // alone, 250 and "picked" must turn up in the points that picking many adds.
    setText("lineEdit_addX", "7");
    setText("lineEdit_addY", "8");
    setText("lineEdit_addMs", "250");
    setText("lineEdit_addBacks", "picked");
}

void TestPickOverlay::cleanup()
{
    // The window goes first, while the temporary directory still exists and is current. The wait
    // that follows fails the test if a surface outlives its window.
    window.reset();
    QTRY_VERIFY(surfaces().isEmpty());
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void TestPickOverlay::theOverlayCoversEveryMonitor()
{
    press("toolButton_pick");
    QVERIFY(window->isPicking());
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Equal counts, together with a surface found for each screen below, mean exactly one surface
    // to a monitor.
    QCOMPARE(surfaces().size(), screens.size());
    for (int i = 0; i < screens.size(); ++i) {
        QWidget *surface = surfaceOn(i);
        QVERIFY2(surface, qPrintable(QStringLiteral("no surface on monitor %1").arg(i)));
        // The position counts as well as the size: the surface on R has to start at 1280, 200, or
        // the spots picked there would be off by the difference.
        QCOMPARE(surface->geometry(), screens[i]->geometry());
        QVERIFY(surface->windowFlags() & Qt::WindowStaysOnTopHint);
    }
    // The window's own read-out follows the pointer over the overlay.
    moveTo(surfaceOn(0), QPoint(123, 45));
    // L starts at 0, 0, so the position within its surface is also the position on the desktop.
    QCOMPARE(text("lineEdit_x"), QStringLiteral("123"));
    QCOMPARE(text("lineEdit_y"), QStringLiteral("45"));
}

void TestPickOverlay::aClickFillsTheFieldsWithItsDesktopPosition_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QPoint>("local");
    QTest::addColumn<QPoint>("expected");
    // QTest takes (0, 0) for the middle of the window.
    QTest::newRow("L, near the corner") << 0 << QPoint(1, 2) << QPoint(1, 2);
    QTest::newRow("L, middle") << 0 << QPoint(640, 512) << QPoint(640, 512);
    // The expected position is the monitor's origin plus the local one: 1280 + 1 = 1281 and 200 +
    // 1 = 201.
    QTest::newRow("R, near the corner") << 1 << QPoint(1, 1) << QPoint(1281, 201);
    // The last pixel of an 800x600 monitor: 1280 + 799 = 2079 and 200 + 599 = 799.
    QTest::newRow("R, far corner") << 1 << QPoint(799, 599) << QPoint(2079, 799);
}

void TestPickOverlay::aClickFillsTheFieldsWithItsDesktopPosition()
{
    QFETCH(int, screen);
    QFETCH(QPoint, local);
    QFETCH(QPoint, expected);
    if (screen >= QGuiApplication::screens().size())
        QSKIP("Qt 5's offscreen desktop has one monitor");
    // Starts picking from the keyboard, where other tests press the button. The shortcut needs the
    // active window that init() waited for.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(window->isPicking()); // a button's shortcut clicks it a moment later
    clickAt(surfaceOn(screen), local);

    QCOMPARE(text("lineEdit_addX"), QString::number(expected.x()));
    QCOMPARE(text("lineEdit_addY"), QString::number(expected.y()));
    QVERIFY(window->points().isEmpty()); // the user adds it, or edits it first
    QTRY_VERIFY(surfaces().isEmpty());
    QVERIFY(!window->isPicking());
}

void TestPickOverlay::escapeOrTheRightButtonChangesNothing_data()
{
    QTest::addColumn<bool>("many");
    QTest::addColumn<bool>("escape"); // else the right button
    QTest::newRow("one, Esc") << false << true;
    QTest::newRow("one, right button") << false << false;
    QTest::newRow("many, Esc") << true << true;
    QTest::newRow("many, right button") << true << false;
}

void TestPickOverlay::escapeOrTheRightButtonChangesNothing()
{
    QFETCH(bool, many);
    QFETCH(bool, escape);
    press(many ? "toolButton_pickMany" : "toolButton_pick");
    QWidget *surface = surfaceOn(0);
    if (escape) {
        // The pointer is over the overlay before Esc comes, so a position is there to be taken by
        // mistake.
        moveTo(surface, QPoint(300, 200));
        QTest::keyClick(surface, Qt::Key_Escape);
    } else {
        clickAt(surface, QPoint(300, 200), Qt::RightButton);
    }

    QTRY_VERIFY(surfaces().isEmpty());
    QVERIFY(!window->isPicking());
    // Still the values from init(), not 300 and 200.
    QCOMPARE(text("lineEdit_addX"), QStringLiteral("7"));
    QCOMPARE(text("lineEdit_addY"), QStringLiteral("8"));
    QVERIFY(window->points().isEmpty());
    // Picking again works as the first time.
    press("toolButton_pick");
    clickAt(surfaceOn(0), QPoint(5, 6));
    QCOMPARE(text("lineEdit_addX"), QStringLiteral("5"));
}

void TestPickOverlay::pickingManyAddsAPointForEachClickInOrder()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P,
                    Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(window->isPicking());
    const bool twoMonitors = QGuiApplication::screens().size() > 1;
    clickAt(surfaceOn(0), QPoint(10, 20));
    if (twoMonitors)
        clickAt(surfaceOn(1), QPoint(30, 40));
    clickAt(surfaceOn(0), QPoint(1000, 900));
    // Three clicks have not ended it: in this mode picking goes on until Esc.
    QVERIFY(window->isPicking());
    QTest::keyClick(surfaceOn(0), Qt::Key_Escape);
    QTRY_VERIFY(surfaces().isEmpty());

    QVector<QPoint> expected = {{10, 20}, {1000, 900}};
    // The click on R came second, hence index 1. Its local 30, 40 is 1280 + 30 = 1310 and 200 + 40
    // = 240 on the desktop.
    if (twoMonitors)
        expected.insert(1, {1310, 240});
    QVector<QPoint> positions;
    for (const ClickPoint &point : window->points()) {
        positions.append(QPoint(point.x, point.y));
        // A click gives the position alone; the delay and the note come from the fields filled in
        // init().
        QCOMPARE(point.ms, 250);
        QCOMPARE(point.note, QStringLiteral("picked"));
    }
    QCOMPARE(positions, expected);
}

void TestPickOverlay::runsAndPickingKeepApart()
{
    // Start while picking would click on the overlay.
    press("toolButton_pickMany");
    press("pushButton_4"); // a point to run
    // The overlay is still open, so this start has to be refused, with a message in the label.
    press("pushButton_6");
    QVERIFY(!child<QLabel>("label_record")->text().isEmpty());
    // Time for a run started by mistake to make its first click. The zero below holds because the
    // tests before this one start no run.
    QTest::qWait(50);
    QCOMPARE(mouse.clickCount(), 0);
    QTest::keyClick(surfaceOn(0), Qt::Key_Escape);
    QTRY_VERIFY(surfaces().isEmpty());

    // Picking while a run moves the pointer would pick the run's clicks.
    press("pushButton_6");
    // The point added above is still in the list, so this time the start is accepted. Waiting for
    // a click makes sure the run is under way before picking is tried.
    QTRY_VERIFY(mouse.clickCount() > 0);
    press("toolButton_pick");
    QVERIFY(!window->isPicking());
    QVERIFY(surfaces().isEmpty());
    QVERIFY(!child<QLabel>("label_record")->text().isEmpty());
    // Ends the run before cleanup() takes the window down.
    press("pushButton_7");
}

void TestPickOverlay::closingASurfaceAsAWindowManagerDoesEndsPicking_data()
{
    QTest::addColumn<bool>("many");
    QTest::newRow("one") << false;
    QTest::newRow("many") << true;
}

// Its close button, Alt+F4 or a kill key: the window system asks the surface's window to close.
void TestPickOverlay::closingASurfaceAsAWindowManagerDoesEndsPicking()
{
    QFETCH(bool, many);
    press(many ? "toolButton_pickMany" : "toolButton_pick");
    QCloseEvent close;
    // Sent to the window handle and not to the widget, which is the way a request from the window
    // system comes in. sendEvent() does not take the event over, so it may live on the stack.
    QCoreApplication::sendEvent(surfaceOn(0)->windowHandle(), &close);

    QTRY_VERIFY(surfaces().isEmpty());
    QVERIFY(!window->isPicking());
    QVERIFY(window->points().isEmpty());
    // The window works as before: Start runs, and picking opens the overlay again.
    press("pushButton_4");
    press("pushButton_6");
    QTRY_VERIFY(mouse.clickCount() > 0);
    press("pushButton_7");
    press("toolButton_pick");
    QVERIFY(window->isPicking());
    QTest::keyClick(surfaceOn(0), Qt::Key_Escape);
    QTRY_VERIFY(surfaces().isEmpty());
}

int main(int argc, char *argv[])
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Lives until main() returns: its destructor deletes the file, and the platform plugin has yet
    // to read it when the application is constructed.
    QTemporaryFile desktop;
    if (!desktop.open())
        qFatal("cannot write the offscreen desktop");
    // R is set 200 lower than L, so a mistake in either coordinate of a monitor's origin shows up.
    desktop.write(R"({"screens": [
        {"name": "L", "x": 0, "y": 0, "width": 1280, "height": 1024},
        {"name": "R", "x": 1280, "y": 200, "width": 800, "height": 600}]})");
    // Writes out what is buffered. The file itself stays, and so does its name.
    desktop.close();
    // Has to come before the QApplication, whose constructor loads the platform.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + desktop.fileName().toLocal8Bit());
#endif
    QApplication application(argc, argv);
    TestPickOverlay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_pickoverlay.moc"
