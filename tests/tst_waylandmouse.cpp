// SPDX-License-Identifier: MIT
#include "monotonicclock.h"
#include "platform/mouse.h"
#include "points/desktoplayout.h"
#include "swayserver.h"
#include "waylandpresses.h"
#include "window/widget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A private sway with two outputs, the observer on it, and the system mouse sending to it.
struct Compositor
{
    explicit Compositor(const QStringList &outputLines) : server(outputLines) {}

    // False with the reason when any of the three cannot start.
    bool start(QString *error)
    {
        if (!server.start(error))
            return false;
        // The mouse is to find the compositor as the program would, with no X server to fall
        // back on.
        const QProcessEnvironment environment = server.environment();
        for (const char *name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
            qputenv(name, environment.value(name).toLocal8Bit());
        qunsetenv("DISPLAY");
        std::string mouseError;
        mouse = createSystemMouse(mouseError);
        if (!mouse) {
            *error = QString::fromStdString(mouseError);
            return false;
        }
        // After the mouse: the observer needs the seat to have a pointer.
        return observed.start(server, error);
    }

    // The press that device pixel `pixel` of output `name` should give.
    WaylandPresses::Press pressAt(const QString &name, QPoint pixel) const
    {
        return {name, pixel, 0};
    }

    SwayServer server;
    WaylandPresses observed;
    std::unique_ptr<Mouse> mouse;
};

const QStringList sideBySide = {"output HEADLESS-1 pos 0 0 scale 1",
                                "output HEADLESS-2 pos 1280 0 scale 2"};
// The scaled output on the left and lower, the other above it: dead space at the bottom right.
const QStringList scaledLowerLeft = {"output HEADLESS-1 pos 0 300 scale 2",
                                     "output HEADLESS-2 pos 640 0 scale 1"};

template <typename Widget> Widget *child(QWidget &window, const char *name)
{
    Widget *widget = window.findChild<Widget *>(name);
    if (!widget)
        qFatal("no %s in the window", name);
    return widget;
}

} // namespace

class TestWaylandMouse : public QObject
{
    Q_OBJECT

private slots:
    void everyPixelOfEveryOutputIsClickedExactly_data();
    void everyPixelOfEveryOutputIsClickedExactly();
    void runClicksTypedPointsInOrderWithTheirDelaysUntilStop();
};

void TestWaylandMouse::everyPixelOfEveryOutputIsClickedExactly_data()
{
    QTest::addColumn<QStringList>("outputs");
    QTest::newRow("side by side, right at scale 2") << sideBySide;
    QTest::newRow("scaled output lower left") << scaledLowerLeft;
}

// For each output, one click per column and row of its device pixels (press i at (i mod width,
// i mod height)) and its corners; every other click goes as a whole, the rest as a lone move,
// press and release.
void TestWaylandMouse::everyPixelOfEveryOutputIsClickedExactly()
{
    QFETCH(QStringList, outputs);
    Compositor compositor(outputs);
    QString error;
    QVERIFY2(compositor.start(&error), qPrintable(error));
    Mouse *mouse = compositor.mouse.get();
    WaylandPresses &observed = compositor.observed;

    // The mouse sees the outputs where the observer's windows are, with their scales.
    const std::shared_ptr<const DesktopLayout> layout = mouse->desktopLayout();
    QVERIFY(layout);
    const QMap<QString, WaylandPresses::Output> seen = observed.outputs();
    QCOMPARE(layout->monitors().size(), seen.size());
    QVector<WaylandPresses::Press> expected;
    for (const DesktopLayout::Monitor &monitor : layout->monitors()) {
        QString name;
        for (auto output = seen.cbegin(); output != seen.cend(); ++output)
            if (output->geometry == monitor.geometry && output->scale == monitor.scale)
                name = output.key();
        QVERIFY2(!name.isEmpty(), qPrintable(QStringLiteral("no output at %1,%2 %3x%4")
                                                 .arg(monitor.geometry.x())
                                                 .arg(monitor.geometry.y())
                                                 .arg(monitor.geometry.width())
                                                 .arg(monitor.geometry.height())));

        const QRect device = monitor.deviceArea();
        QVector<QPoint> targets;
        for (int i = 0; i < std::max(device.width(), device.height()); ++i)
            targets.append({i % device.width(), i % device.height()});
        targets += {{device.width() - 1, 0},
                    {0, device.height() - 1},
                    {device.width() - 1, device.height() - 1}};
        for (const QPoint target : targets) {
            const QPoint pixel = device.topLeft() + target;
            if (expected.size() % 2) {
                mouse->clickAt(pixel.x(), pixel.y());
            } else {
                mouse->moveTo(pixel.x(), pixel.y());
                mouse->press(MouseButton::Left);
                mouse->release(MouseButton::Left);
            }
            expected.append(compositor.pressAt(name, target));
            // Let the observer keep up: a compositor drops a client whose events pile up unread
            // beyond a few kilobytes.
            if (expected.size() % 16 == 0)
                QVERIFY(observed.waitForCount(expected.size()));
        }
    }
    QVERIFY(observed.waitForCount(expected.size()));
    QCOMPARE(observed.count(), expected.size());
    const QVector<WaylandPresses::Press> landed = observed.presses();
    for (int i = 0; i < expected.size(); ++i)
        if (!(landed[i] == expected[i]))
            QFAIL(qPrintable(QStringLiteral("%1 was clicked at %2")
                                 .arg(toString(expected[i]), toString(landed[i]))));
}

// The window, typed points in desktop coordinates on both outputs, and the real mouse: the
// presses come in order, at the points' delays, and none once Stop has returned.
void TestWaylandMouse::runClicksTypedPointsInOrderWithTheirDelaysUntilStop()
{
    Compositor compositor(sideBySide);
    QString error;
    QVERIFY2(compositor.start(&error), qPrintable(error));
    WaylandPresses &observed = compositor.observed;

    Widget window(*compositor.mouse);
    struct Typed
    {
        QPoint position; // desktop coordinates
        int ms;
        WaylandPresses::Press press;
    };
    // The right output is at 1280,0, 640x360 at scale 2.
    const QVector<Typed> points = {
        {{10, 20}, 120, compositor.pressAt("HEADLESS-1", {10, 20})},
        {{1279, 719}, 180, compositor.pressAt("HEADLESS-1", {1279, 719})},
        {{1280, 0}, 250, compositor.pressAt("HEADLESS-2", {0, 0})},
        {{1919, 359}, 150, compositor.pressAt("HEADLESS-2", {1278, 718})},
        {{1600, 101}, 200, compositor.pressAt("HEADLESS-2", {640, 202})}};
    for (const Typed &point : points) {
        child<QLineEdit>(window, "lineEdit_addX")->setText(QString::number(point.position.x()));
        child<QLineEdit>(window, "lineEdit_addY")->setText(QString::number(point.position.y()));
        child<QLineEdit>(window, "lineEdit_addMs")->setText(QString::number(point.ms));
        QTest::mouseClick(child<QPushButton>(window, "pushButton_4"), Qt::LeftButton);
    }

    const qint64 startPressed = monotonicMicroseconds();
    QTest::mouseClick(child<QPushButton>(window, "pushButton_6"), Qt::LeftButton); // Start
    const int passes = 2;
    QTRY_VERIFY_WITH_TIMEOUT(observed.count() > passes * points.size(), 20000);
    QTest::mouseClick(child<QPushButton>(window, "pushButton_7"), Qt::LeftButton); // Stop

    const QVector<WaylandPresses::Press> landed = observed.presses();
    for (int i = 0; i < passes * points.size(); ++i)
        QCOMPARE(toString(landed[i]), toString(points[i % points.size()].press));
    // Each click is due one delay after the one before was due, and none comes before its time
    // after Start. A loaded machine may hold a press up, and the schedule then catches up with
    // a short gap; how closely the run keeps time is for the benchmarks to say.
    qint64 due = 0;
    for (int i = 0; i <= passes * points.size(); ++i) {
        const qint64 at = landed[i].microseconds - startPressed;
        QVERIFY2(at >= due, qPrintable(QStringLiteral("press %1 came %2 us after Start, due at "
                                                      "%3 us")
                                           .arg(i)
                                           .arg(at)
                                           .arg(due)));
        due += points[i % points.size()].ms * 1000;
    }

    // A press sent now arrives after every press sent before it: what lies between two of
    // these was sent after Stop returned.
    const auto mark = [&](QPoint pixel) {
        const int before = observed.count();
        compositor.mouse->clickAt(pixel.x(), pixel.y());
        const bool arrived = QTest::qWaitFor([&] {
            return observed.count() > before &&
                   observed.presses().constLast() == compositor.pressAt("HEADLESS-1", pixel);
        });
        return arrived ? observed.count() : -1;
    };
    const int atStop = mark({500, 500});
    QVERIFY(atStop > 0);
    QTest::qWait(750); // three times the longest delay: a run still going would click
    QCOMPARE(mark({501, 500}), atStop + 1);
}

QTEST_MAIN(TestWaylandMouse)
#include "tst_waylandmouse.moc"
