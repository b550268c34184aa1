// SPDX-License-Identifier: MIT
#include "observedclicks.h"
#include "platform/mouse.h"
#include "platform/pointermotion.h"
#include "xvfbserver.h"

#include <QtTest>

#include <atomic>

namespace {

// A private X server of the given size, the observer on it, and the system mouse sending to it.
struct Screen
{
    explicit Screen(QSize size) : server(size) {}

    // False with the reason when any of the three cannot start.
    bool start(QString *error)
    {
        if (!server.start(error) || !observed.start(server, error))
            return false;
        qputenv("DISPLAY", server.display().toLatin1());
        qunsetenv("WAYLAND_DISPLAY"); // XTest, even when the tests run in a Wayland session
        std::string mouseError;
        mouse = createSystemMouse(mouseError);
        *error = QString::fromStdString(mouseError);
        return mouse != nullptr;
    }

    XvfbServer server;
    ObservedClicks observed;
    std::unique_ptr<Mouse> mouse;
};

} // namespace

class TestX11Mouse : public QObject
{
    Q_OBJECT

private slots:
    void everyPixelIsClickedExactly_data();
    void everyPixelIsClickedExactly();
    void pointerMotionIsReportedOnlyWhenThePointerMoves();
};

void TestX11Mouse::everyPixelIsClickedExactly_data()
{
    QTest::addColumn<QSize>("size");
    for (const QSize size : {QSize(800, 600), QSize(1366, 768), QSize(1920, 1080),
                             QSize(2560, 1440), QSize(3840, 2160)})
        QTest::addRow("%dx%d", size.width(), size.height()) << size;
}

// One click per column and row of the screen (press i at (i mod width, i mod height)), plus the
// four corners: axes map independently, so this reaches every pixel's x and y. Every other click
// goes as a whole, the rest as a lone move, press and release.
void TestX11Mouse::everyPixelIsClickedExactly()
{
    QFETCH(QSize, size);
    Screen screen(size);
    QString error;
    QVERIFY2(screen.start(&error), qPrintable(error));
    Mouse *mouse = screen.mouse.get();
    ObservedClicks &observed = screen.observed;

    QVector<QPoint> expected;
    for (int i = 0; i < std::max(size.width(), size.height()); ++i)
        expected.append({i % size.width(), i % size.height()});
    expected +=
        {{size.width() - 1, 0}, {0, size.height() - 1}, {size.width() - 1, size.height() - 1}};
    for (int i = 0; i < expected.size(); ++i) {
        if (i % 2) {
            mouse->clickAt(expected[i].x(), expected[i].y());
        } else {
            mouse->moveTo(expected[i].x(), expected[i].y());
            mouse->press(MouseButton::Left);
            mouse->release(MouseButton::Left);
        }
        // Let the observer keep up: its reports must not pile up unread.
        if (i % 256 == 255)
            QTRY_COMPARE(observed.count(), i + 1);
    }
    QTRY_COMPARE(observed.count(), expected.size());
    const QVector<QPoint> landed = observed.positions();
    for (int i = 0; i < expected.size(); ++i) {
        if (landed[i] != expected[i])
            QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) was clicked at (%3, %4)")
                                 .arg(expected[i].x())
                                 .arg(expected[i].y())
                                 .arg(landed[i].x())
                                 .arg(landed[i].y())));
    }
}

void TestX11Mouse::pointerMotionIsReportedOnlyWhenThePointerMoves()
{
    Screen screen({800, 600});
    QString error;
    QVERIFY2(screen.start(&error), qPrintable(error));
    std::atomic<int> reports{0};
    const std::unique_ptr<PointerMotionWatch> watch = watchPointerMotion([&] { ++reports; });
    QVERIFY(watch);

    screen.mouse->moveTo(100, 100);
    QTRY_VERIFY(reports > 0);
    QTest::qWait(500); // what that move brought has come, also on a loaded machine
    const int atRest = reports;
    QTest::qWait(300);
    QCOMPARE(int(reports), atRest);

    screen.mouse->moveTo(700, 500);
    QTRY_VERIFY(reports > atRest);
}

QTEST_GUILESS_MAIN(TestX11Mouse)
#include "tst_x11mouse.moc"
