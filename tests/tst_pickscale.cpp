// SPDX-License-Identifier: MIT
#include "platform/fake/recordingmouse.h"
#include "privatexvfbmain.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <cstdio>

// The pick overlay at a fractional scale (125 %), where a device pixel's position is no whole
// number of the toolkit's pixels: the window runs in this process on a private Xvfb, and xdotool
// moves the pointer and clicks as a hand does.
class TestPickScale : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void overlayShowsThePixelThePickTakes_data();
    void overlayShowsThePixelThePickTakes();

private:
    std::unique_ptr<QTemporaryDir> workDir; // for the exit file
    QString previousDir;
};

namespace {

const XvfbServer *server = nullptr;

} // namespace

void TestPickScale::init()
{
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void TestPickScale::cleanup()
{
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void TestPickScale::overlayShowsThePixelThePickTakes_data()
{
    QTest::addColumn<QPoint>("device"); // where the pointer goes, in the server's pixels
    // 1372 / 1.25 = 1097.6, 748 / 1.25 = 598.4: the floor of one, the nearest of both.
    QTest::newRow("between the toolkit's pixels") << QPoint(1372, 748);
    QTest::newRow("on one of them") << QPoint(1375, 750);
}

// What the overlay shows while the pointer rests (its label, and the read-out it drives), the
// pointer's position as the toolkit gives it and the spot the click picks are the same.
void TestPickScale::overlayShowsThePixelThePickTakes()
{
    QFETCH(QPoint, device);
    QCOMPARE(qApp->devicePixelRatio(), 1.25);
    RecordingMouse mouse;
    Widget window(mouse);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *readX = window.findChild<QLineEdit *>("lineEdit_x");
    auto *readY = window.findChild<QLineEdit *>("lineEdit_y");

    window.startPicking();
    QTRY_VERIFY(window.isPicking());
    QTest::qWait(300); // the overlay is shown
    QVERIFY(server->xdotool(
        {"mousemove", "--sync", QString::number(device.x()), QString::number(device.y())}));
    const QPoint toolkit = QCursor::pos();
    QTRY_COMPARE(readX->text(), QString::number(toolkit.x()));
    QTRY_COMPARE(readY->text(), QString::number(toolkit.y()));

    QProcess click;
    click.start("xdotool", {"click", "1"});
    QTRY_VERIFY(!window.isPicking());
    QVERIFY(click.waitForFinished());
    QCOMPARE(window.findChild<QLineEdit *>("lineEdit_addX")->text(), QString::number(toolkit.x()));
    QCOMPARE(window.findChild<QLineEdit *>("lineEdit_addY")->text(), QString::number(toolkit.y()));
}

int main(int argc, char *argv[])
{
    // At 125 %.
    qputenv("QT_SCALE_FACTOR", "1.25");
    return testOnPrivateXvfb<TestPickScale>(argc, argv, &server, QSize(1600, 1000));
}

#include "tst_pickscale.moc"
