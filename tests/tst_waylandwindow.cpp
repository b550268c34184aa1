// SPDX-License-Identifier: MIT
// The window on a native Wayland connection (Qt's wayland plugin) on a headless sway with two
// outputs, the pointer moved by the program's own Wayland mouse.
#include "platform/mouse.h"
#include "run/clickrunner.h"
#include "swayserver.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <cstdio>

class TestWaylandWindow : public QObject
{
    Q_OBJECT

private slots:
    void readOutAndF7OnlyOverTheWindow();
    void pickedSpotsOnEitherOutputAreClickedExactly();

private:
    QList<QWidget *> pickSurfaces() const;
    bool pickSurfacesReady() const;
};

// Both shown, and one has the pointer: the compositor has put them on the outputs.
bool TestWaylandWindow::pickSurfacesReady() const
{
    const QList<QWidget *> surfaces = pickSurfaces();
    return surfaces.size() == 2 && std::any_of(surfaces.begin(), surfaces.end(),
                                               [](QWidget *w) { return w->underMouse(); });
}

QList<QWidget *> TestWaylandWindow::pickSurfaces() const
{
    QList<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("pickSurface") && widget->isVisible())
            shown.append(widget);
    return shown;
}

// Qt learns the pointer's position only while it is over one of the program's windows.
void TestWaylandWindow::readOutAndF7OnlyOverTheWindow()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland"));
    std::string error;
    const std::unique_ptr<Mouse> mouse = createSystemMouse(error);
    QVERIFY2(mouse, error.c_str());
    QVERIFY(mouse->desktopLayout()); // the compositor's own route, not XTest

    Widget window(*mouse);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit *x = window.findChild<QLineEdit *>("lineEdit_x");
    QLineEdit *y = window.findChild<QLineEdit *>("lineEdit_y");
    const QRect home = window.windowHandle()->screen()->geometry();
    QRect away;
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->geometry() != home)
            away = screen->geometry();
    QVERIFY(!away.isEmpty());
    const DesktopLayout layout = *mouse->desktopLayout();
    const auto moveTo = [&](QPoint position) {
        const QPoint pixel = layout.devicePixel(position);
        mouse->moveTo(pixel.x(), pixel.y());
    };

    // sway tiles the window over its whole output.
    moveTo(away.center());
    QTRY_COMPARE(x->text(), QStringLiteral("此处不可用"));
    QCOMPARE(y->text(), QStringLiteral("此处不可用"));
    moveTo(home.center());
    QTRY_VERIFY(x->text() != QStringLiteral("此处不可用"));
    bool number = false;
    x->text().toInt(&number);
    QVERIFY2(number, qPrintable(x->text()));
    QTableWidget *table = window.findChild<QTableWidget *>("tableWidget_Note");
    window.hotkeyPressed(Hotkey::CapturePointer); // F7 over the window adds the point
    QCOMPARE(table->rowCount(), 1);

    moveTo(away.topLeft());
    QTRY_COMPARE(x->text(), QStringLiteral("此处不可用"));
    // Elsewhere it adds no stale one, but opens the overlay, which sees the pointer.
    window.hotkeyPressed(Hotkey::CapturePointer);
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(window.isPicking());
    QTRY_COMPARE(pickSurfaces().size(), 2);
    QTest::keyClick(pickSurfaces().first(), Qt::Key_Escape);
    QTRY_VERIFY(pickSurfaces().isEmpty());

    // The tooltip promises what the key does here.
    window.showHotkeys({});
    const QString addTip = window.findChild<QPushButton *>("pushButton_4")->toolTip();
    QVERIFY2(addTip.contains("按 F7 在屏幕上选取一个位置"), qPrintable(addTip));
}

// The overlay covers both outputs, one of them at 200 %. A click on it through the compositor
// gives the position whose device pixel, the one a run clicks, is the pixel clicked; and a run's
// click there comes back through the compositor as the same position.
void TestWaylandWindow::pickedSpotsOnEitherOutputAreClickedExactly()
{
    std::string error;
    const std::unique_ptr<Mouse> mouse = createSystemMouse(error);
    QVERIFY2(mouse, error.c_str());
    const DesktopLayout layout = *mouse->desktopLayout();
    Widget window(*mouse);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QLineEdit *x = window.findChild<QLineEdit *>("lineEdit_addX");
    QLineEdit *y = window.findChild<QLineEdit *>("lineEdit_addY");
    QLineEdit *readOutX = window.findChild<QLineEdit *>("lineEdit_x");

    const QList<QScreen *> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QVector<QPoint> pickedSpots;
    for (QScreen *screen : screens) {
        const QRect area = screen->geometry();
        for (const QPoint position :
             {area.center(), area.topLeft() + QPoint(3, 5), area.bottomRight() - QPoint(2, 1)}) {
            window.startPicking();
            QTRY_VERIFY(pickSurfacesReady());
            const QPoint pixel = layout.devicePixel(position);
            // From a neighbour: the toolkit rounds where the pointer enters.
            mouse->moveTo(pixel.x() + 2, pixel.y() + 2);
            mouse->moveTo(pixel.x(), pixel.y());
            // The read-out follows the pointer over the overlay, off the window too.
            QTRY_COMPARE(readOutX->text(), QString::number(position.x()));
            mouse->clickAt(pixel.x(), pixel.y());
            QTRY_COMPARE(pickSurfaces().size(), 0);
            QTRY_VERIFY(!window.isPicking());
            const QPoint picked(x->text().toInt(), y->text().toInt());
            QCOMPARE(picked, position);
            QCOMPARE(layout.devicePixel(picked), pixel);
            pickedSpots.append(picked);
        }
    }

    // A run over the picked spots, its clicks seen by the overlay in the many variant.
    PointList points;
    for (const QPoint spot : pickedSpots)
        points.append(ClickPoint{spot.x(), spot.y(), 0, 0, 30, QString()});
    PickOverlay observer(PickOverlay::Picks::Many);
    QVector<QPoint> seen;
    connect(&observer, &PickOverlay::picked, [&seen](QPoint position) { seen.append(position); });
    observer.show();
    QTRY_VERIFY(pickSurfacesReady());
    ClickRunner runner(points, *mouse);
    runner.setDesktopLayout(layout);
    RunOptions once;
    once.rounds = 1;
    runner.start(once);
    QTRY_COMPARE(seen, pickedSpots);
    observer.end();
}

// The compositor comes first: Qt's wayland plugin connects when the application starts.
int main(int argc, char *argv[])
{
    SwayServer server(
        {"output HEADLESS-1 pos 0 0 scale 1", "output HEADLESS-2 pos 1280 0 scale 2"});
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QProcessEnvironment environment = server.environment();
    for (const char *name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"})
        qputenv(name, environment.value(name).toLocal8Bit());
    qunsetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication application(argc, argv);
    TestWaylandWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_waylandwindow.moc"
