// SPDX-License-Identifier: MIT
// The window on a native Wayland connection (Qt's wayland plugin) on a headless sway with two
// outputs, the pointer moved by the program's own Wayland mouse.
#include "platform/mouse.h"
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
};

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
    window.hotkeyPressed(Hotkey::CapturePointer); // and elsewhere adds no stale one
    QCOMPARE(table->rowCount(), 1);
    QVERIFY(window.isPicking()); // but lets the user pick the spot

    // The tooltip promises what the key does here.
    window.showHotkeys({});
    const QString addTip = window.findChild<QPushButton *>("pushButton_4")->toolTip();
    QVERIFY2(addTip.contains("按 F7 在屏幕上选取一个位置"), qPrintable(addTip));
}

// The compositor comes first: Qt's wayland plugin connects when the application starts.
int main(int argc, char *argv[])
{
    SwayServer server(
        {"output HEADLESS-1 pos 0 0 scale 1", "output HEADLESS-2 pos 1280 0 scale 1"});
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
