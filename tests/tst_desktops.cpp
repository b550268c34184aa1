// SPDX-License-Identifier: MIT
#include "observedclicks.h"
#include "programdriver.h"
#include "xvfbserver.h"

#include <QtTest>

// The real program on desktops of several monitors and scales: points typed as the read-out shows
// them, and spots captured with F7, are clicked on the device pixels under them, as an independent
// client sees the presses.
class TestDesktops : public QObject
{
    Q_OBJECT

private slots:
    void pointsAreClickedWhereTheReadOutPointed_data();
    void pointsAreClickedWhereTheReadOutPointed();
    void aRunFollowsMonitorsThatChange();
    void pickedSpotsAreClickedExactly_data();
    void pickedSpotsAreClickedExactly();
    void theOverlayFollowsMonitorsThatGoAndCome();
};

namespace {

struct Monitor
{
    QString name;
    QRect geometry;
    bool primary;
};

// Runs an X client on the server; false with its complaint when it fails.
bool runClient(const XvfbServer &server, const QString &program, const QStringList &arguments,
               const QByteArray &input = {})
{
    QProcess client;
    client.setProcessEnvironment(server.environment());
    client.start(program, arguments);
    client.write(input);
    client.closeWriteChannel();
    if (client.waitForFinished(20000) && client.exitStatus() == QProcess::NormalExit &&
        client.exitCode() == 0)
        return true;
    qWarning() << program << arguments << "failed:" << client.readAllStandardError();
    return false;
}

// RandR 1.5 monitors in place of the server's one: the first takes over its output.
bool setMonitors(const XvfbServer &server, const QVector<Monitor> &monitors)
{
    for (int i = 0; i < monitors.size(); ++i) {
        const Monitor &monitor = monitors[i];
        const QRect &area = monitor.geometry;
        // Physical sizes in millimetres at 96 dpi, which the server wants beside the pixels.
        const QString geometry = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                     .arg(area.width())
                                     .arg(qRound(area.width() * 25.4 / 96))
                                     .arg(area.height())
                                     .arg(qRound(area.height() * 25.4 / 96))
                                     .arg(area.x())
                                     .arg(area.y());
        if (!runClient(server, "xrandr",
                       {"--setmonitor", (monitor.primary ? "*" : "") + monitor.name, geometry,
                        i == 0 ? "screen" : "none"}))
            return false;
    }
    return true;
}

// The server's monitors, and the dpi its X resources give, when not 0.
bool setDesktop(const XvfbServer &server, const QVector<Monitor> &monitors, int dpi)
{
    // The server keeps the resource after xrdb disconnects because it runs with -noreset.
    return setMonitors(server, monitors) &&
           (!dpi || runClient(server, "xrdb", {"-nocpp", "-merge"},
                              QByteArray("Xft.dpi: ") + QByteArray::number(dpi) + '\n'));
}

QString pointText(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

// The program on a private server with these monitors, the observer watching. Its window is off
// the desktop, where it keeps the keyboard and takes none of the run's clicks, with the focus in
// the x field.
struct ProgramOnDesktop
{
    XvfbServer server;
    ObservedClicks observed;
    ProgramDriver program{server};

    explicit ProgramOnDesktop(QSize screen) : server(screen) {}

    bool start(const QVector<Monitor> &monitors, int dpi, const QByteArray &scaleFactor,
               QString *error)
    {
        if (!server.start(error) || !observed.start(server, error))
            return false;
        QProcessEnvironment environment;
        if (!scaleFactor.isEmpty())
            environment.insert("QT_SCALE_FACTOR", scaleFactor);
        if (setDesktop(server, monitors, dpi) && program.start(environment) &&
            program.xdotool({"windowmove", program.windowId(), "20000", "20000"}) &&
            program.pressKeys({"Tab"}))
            return true;
        *error = QStringLiteral("the desktop or the program did not start");
        return false;
    }
};

// A spot reads as the position under it, rounded to whole positions; a position spans `scale`
// device pixels, so the click is on the spot or, at 200 %, its neighbour.
bool clickedOnTheSpot(QPoint spot, QPoint clicked, double scale)
{
    const QPoint miss = clicked - spot;
    return std::abs(miss.x()) <= scale / 2 && std::abs(miss.y()) <= scale / 2;
}

} // namespace

Q_DECLARE_METATYPE(QVector<Monitor>)

void TestDesktops::pointsAreClickedWhereTheReadOutPointed_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QVector<Monitor>>("monitors"); // none: the server's one screen
    QTest::addColumn<int>("dpi");                   // Xft.dpi; 0 leaves it unset
    QTest::addColumn<QByteArray>("scaleFactor");    // QT_SCALE_FACTOR, if set
    QTest::addColumn<bool>("needsQt6");             // Qt 5 neither scales by dpi nor sees monitors
    QTest::addColumn<double>("scale");
    QTest::addColumn<QVector<QPoint>>("typed");
    QTest::addColumn<QVector<QPoint>>("expected"); // the device pixel of each typed point
    QTest::addColumn<QVector<QPoint>>("spots");    // where the pointer rests when F7 is pressed

    QTest::newRow("4K at 192 dpi")
        << QSize(3840, 2160) << QVector<Monitor>() << 192 << QByteArray() << true << 2.0
        << QVector<QPoint>{{0, 0}, {1000, 700}, {1919, 1079}}
        << QVector<QPoint>{{0, 0}, {2000, 1400}, {3838, 2158}}
        << QVector<QPoint>{{3000, 300}, {1001, 2001}, {3839, 2159}};

    // RandR monitors L 1280x1024+0+0 and the primary R 1920x1080+1280+0. Qt 5 takes them for one
    // screen; at 100 % that clicks the same pixels.
    const QVector<Monitor> rightPrimary = {{"L", QRect(0, 0, 1280, 1024), false},
                                           {"R", QRect(1280, 0, 1920, 1080), true}};
    QTest::newRow("primary on the right")
        << QSize(3200, 1080) << rightPrimary << 0 << QByteArray() << false << 1.0
        << QVector<QPoint>{{1500, 500}, {100, 100}, {0, 0}, {1279, 1023}, {3199, 1079}}
        << QVector<QPoint>{{1500, 500}, {100, 100}, {0, 0}, {1279, 1023}, {3199, 1079}}
        << QVector<QPoint>{{640, 900}, {3100, 50}};

    // At 200 % each monitor keeps its corner and halves its size: L 640x512+0+0 and
    // R 960x540+1280+0 in the read-out, with dead space between them. (100, 600) lies below L,
    // whose lowest pixel row is 1023.
    QTest::newRow("primary on the right at 192 dpi")
        << QSize(3200, 1080) << rightPrimary << 192 << QByteArray() << true << 2.0
        << QVector<QPoint>{{1500, 500}, {100, 100}, {639, 511}, {2239, 539}, {1280, 0}, {100, 600}}
        << QVector<QPoint>{{1720, 1000}, {200, 200}, {1278, 1022},
                           {3198, 1078}, {1280, 0},  {200, 1023}}
        << QVector<QPoint>{{2780, 500}, {101, 101}, {3199, 1079}};

    QTest::newRow("QT_SCALE_FACTOR=2")
        << QSize(1920, 1080) << QVector<Monitor>() << 0 << QByteArray("2") << false << 2.0
        << QVector<QPoint>{{500, 300}, {959, 539}, {0, 0}}
        << QVector<QPoint>{{1000, 600}, {1918, 1078}, {0, 0}}
        << QVector<QPoint>{{1500, 800}, {7, 9}};
}

void TestDesktops::pointsAreClickedWhereTheReadOutPointed()
{
    QFETCH(QSize, screen);
    QFETCH(QVector<Monitor>, monitors);
    QFETCH(int, dpi);
    QFETCH(QByteArray, scaleFactor);
    QFETCH(bool, needsQt6);
    QFETCH(double, scale);
    QFETCH(QVector<QPoint>, typed);
    QFETCH(QVector<QPoint>, expected);
    QFETCH(QVector<QPoint>, spots);
    if (needsQt6 && QT_VERSION_MAJOR < 6)
        QSKIP("Qt 5 neither scales by Xft.dpi nor sees RandR monitors");

    ProgramOnDesktop desktop(screen);
    QString error;
    QVERIFY2(desktop.start(monitors, dpi, scaleFactor, &error), qPrintable(error));
    ProgramDriver &program = desktop.program;
    ObservedClicks &observed = desktop.observed;
    for (const QPoint point : typed)
        QVERIFY(program.addPoint(
            {QString::number(point.x()), QString::number(point.y()), "20", "typed"}));
    // The pointer rests on each spot until the program has taken it, as a user's hand would.
    QTRY_COMPARE_WITH_TIMEOUT(program.savedPoints(), int(typed.size()), 10000);
    for (int i = 0; i < spots.size(); ++i) {
        QVERIFY(program.xdotool(
            {"mousemove", "--sync", QString::number(spots[i].x()), QString::number(spots[i].y())}));
        QVERIFY(program.pressKeys({"F7"}));
        QTRY_COMPARE_WITH_TIMEOUT(program.savedPoints(), int(typed.size()) + i + 1, 10000);
    }
    QVERIFY(program.pressStart());
    const int perRound = typed.size() + spots.size();
    QTRY_VERIFY_WITH_TIMEOUT(observed.count() >= perRound, 20000);
    QVERIFY(program.pressKeys({"F8"}));

    const QVector<QPoint> landed = observed.positions().mid(0, perRound);
    QCOMPARE(landed.mid(0, typed.size()), expected);
    for (int i = 0; i < spots.size(); ++i)
        QVERIFY2(clickedOnTheSpot(spots[i], landed[typed.size() + i], scale),
                 qPrintable(QStringLiteral("F7 at %1 was clicked at %2")
                                .arg(pointText(spots[i]), pointText(landed[typed.size() + i]))));
    QVERIFY(program.terminate());
}

// At 200 %, one 3200x1080 screen reads 1600x540 from 0, 0; split into the monitors above, the
// position (1500, 500) lies on R, whose corner stays at 1280 in both spaces.
void TestDesktops::aRunFollowsMonitorsThatChange()
{
    if (QT_VERSION_MAJOR < 6)
        QSKIP("Qt 5 neither scales by Xft.dpi nor sees RandR monitors");
    XvfbServer server(QSize(3200, 1080));
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QVERIFY(runClient(server, "xrdb", {"-nocpp", "-merge"}, "Xft.dpi: 192\n"));
    ObservedClicks observed;
    QVERIFY2(observed.start(server, &error), qPrintable(error));
    ProgramDriver program(server);
    QVERIFY(program.start());
    QVERIFY(program.xdotool({"windowmove", program.windowId(), "20000", "20000"}));
    QVERIFY(program.pressKeys({"Tab"}));
    QVERIFY(program.addPoint({"1500", "500", "20", "moving"}));
    QVERIFY(program.pressStart());
    QTRY_VERIFY(observed.count() >= 1);
    QCOMPARE(observed.positions().first(), QPoint(3000, 1000));

    QVERIFY(setMonitors(
        server, {{"L", QRect(0, 0, 1280, 1024), false}, {"R", QRect(1280, 0, 1920, 1080), true}}));
    QTRY_VERIFY_WITH_TIMEOUT(observed.positions().contains(QPoint(1720, 1000)), 10000);
    QVERIFY(program.pressKeys({"F8"}));
    // The monitors come one by one (L alone for a moment); once R is there, every click is on it.
    const QVector<QPoint> landed = observed.positions();
    for (int i = landed.indexOf(QPoint(1720, 1000)); i < landed.size(); ++i)
        QCOMPARE(landed[i], QPoint(1720, 1000));
    QVERIFY(program.terminate());
}

void TestDesktops::pickedSpotsAreClickedExactly_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QVector<Monitor>>("monitors");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QByteArray>("scaleFactor");
    QTest::addColumn<bool>("needsQt6");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QVector<QPoint>>("spots"); // device pixels, clicked on the overlay

    const QVector<Monitor> rightPrimary = {{"L", QRect(0, 0, 1280, 1024), false},
                                           {"R", QRect(1280, 0, 1920, 1080), true}};
    const QVector<QPoint> corners = {{0, 0}, {1279, 1023}, {1280, 0}, {3199, 1079}, {640, 900}};
    QTest::newRow("two monitors") << QSize(3200, 1080) << rightPrimary << 0 << QByteArray() << false
                                  << 1.0 << corners;
    QTest::newRow("two monitors at 192 dpi")
        << QSize(3200, 1080) << rightPrimary << 192 << QByteArray() << true << 2.0 << corners;
    QTest::newRow("QT_SCALE_FACTOR=2")
        << QSize(1920, 1080) << QVector<Monitor>() << 0 << QByteArray("2") << false << 2.0
        << QVector<QPoint>{{0, 0}, {1919, 1079}, {1001, 333}};
}

// A spot picked on the overlay is the point a run clicks: the first picked alone and added, the
// rest with the many variant, which adds each with the delay and note fields as they stand.
void TestDesktops::pickedSpotsAreClickedExactly()
{
    QFETCH(QSize, screen);
    QFETCH(QVector<Monitor>, monitors);
    QFETCH(int, dpi);
    QFETCH(QByteArray, scaleFactor);
    QFETCH(bool, needsQt6);
    QFETCH(double, scale);
    QFETCH(QVector<QPoint>, spots);
    if (needsQt6 && QT_VERSION_MAJOR < 6)
        QSKIP("Qt 5 neither scales by Xft.dpi nor sees RandR monitors");

    ProgramOnDesktop desktop(screen);
    QString error;
    QVERIFY2(desktop.start(monitors, dpi, scaleFactor, &error), qPrintable(error));
    ProgramDriver &program = desktop.program;
    ObservedClicks &observed = desktop.observed;
    // The delay and note the picked points take.
    QVERIFY(program.addPoint({"1", "1", "20", "picked"}));
    QTRY_COMPARE_WITH_TIMEOUT(program.savedPoints(), 1, 10000);

    const auto clickOnOverlay = [&](QPoint spot) {
        return program.xdotool(
                   {"mousemove", "--sync", QString::number(spot.x()), QString::number(spot.y())}) &&
               program.xdotool({"click", "1"});
    };
    QVERIFY(program.pressKeys({"ctrl+p"}));
    QTRY_VERIFY_WITH_TIMEOUT(program.windowShown("取点"), 10000);
    QVERIFY(clickOnOverlay(spots[0]));
    QTRY_VERIFY_WITH_TIMEOUT(!program.windowShown("取点"), 10000);
    // Add, seven controls on from the x field, and back.
    QVERIFY(program.pressKeys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}));
    QVERIFY(program.pressKeys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab",
                               "shift+Tab", "shift+Tab"}));
    QTRY_COMPARE_WITH_TIMEOUT(program.savedPoints(), 2, 10000);

    QVERIFY(program.pressKeys({"ctrl+shift+p"}));
    QTRY_VERIFY_WITH_TIMEOUT(program.windowShown("取点"), 10000);
    for (int i = 1; i < spots.size(); ++i) {
        QVERIFY(clickOnOverlay(spots[i]));
        QTRY_COMPARE_WITH_TIMEOUT(program.savedPoints(), 2 + i, 10000);
    }
    QVERIFY(program.pressKeys({"Escape"}));
    QTRY_VERIFY_WITH_TIMEOUT(!program.windowShown("取点"), 10000);

    const int picks = observed.count(); // the observer saw the clicks on the overlay too
    QCOMPARE(picks, spots.size());
    QVERIFY(program.pressStart());
    QTRY_VERIFY_WITH_TIMEOUT(observed.count() >= picks + 1 + spots.size(), 20000);
    QVERIFY(program.pressKeys({"F8"}));
    const QVector<QPoint> landed = observed.positions().mid(picks + 1, spots.size());
    for (int i = 0; i < spots.size(); ++i)
        QVERIFY2(clickedOnTheSpot(spots[i], landed[i], scale),
                 qPrintable(QStringLiteral("picked at %1, clicked at %2")
                                .arg(pointText(spots[i]), pointText(landed[i]))));
    QVERIFY(program.terminate());
}

// The overlay's windows shown now.
int overlayWindows(ProgramDriver &program)
{
    QString found;
    if (!program.windowShown("取点") ||
        !program.xdotool({"search", "--onlyvisible", "--name", "取点"}, &found))
        return 0;
    return int(found.split('\n', Qt::SkipEmptyParts).size());
}

// A monitor that goes while the user picks (a display port that sleeps) takes its part of the
// overlay with it, and one that comes gets a part of its own: a spot picked there is its
// position.
void TestDesktops::theOverlayFollowsMonitorsThatGoAndCome()
{
    if (QT_VERSION_MAJOR < 6)
        QSKIP("Qt 5 does not see RandR monitors");
    ProgramOnDesktop desktop(QSize(1600, 600));
    QString error;
    QVERIFY2(desktop.start(
                 {{"LEFT", QRect(0, 0, 800, 600), true}, {"RIGHT", QRect(800, 0, 800, 600), false}},
                 0, {}, &error),
             qPrintable(error));
    ProgramDriver &program = desktop.program;
    QVERIFY(program.pressKeys({"ctrl+p"}));
    QTRY_COMPARE_WITH_TIMEOUT(overlayWindows(program), 2, 10000);

    QVERIFY(runClient(desktop.server, "xrandr", {"--delmonitor", "RIGHT"}));
    QTRY_COMPARE_WITH_TIMEOUT(overlayWindows(program), 1, 10000);
    // Over where the monitor was.
    QVERIFY(program.xdotool({"mousemove", "--sync", "1000", "300"}));
    QVERIFY(program.xdotool({"mousemove", "--sync", "1010", "310"}));

    QVERIFY(runClient(desktop.server, "xrandr",
                      {"--setmonitor", "RIGHT", "800/212x600/159+800+0", "none"}));
    QTRY_COMPARE_WITH_TIMEOUT(overlayWindows(program), 2, 10000);
    QVERIFY(program.xdotool({"mousemove", "--sync", "1000", "300"}));
    QVERIFY(program.xdotool({"click", "1"}));
    QTRY_VERIFY_WITH_TIMEOUT(!program.windowShown("取点"), 10000);
    // Add, seven controls on from the x field.
    QVERIFY(program.pressKeys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}));
    QTRY_COMPARE_WITH_TIMEOUT(program.savedPoints(), 1, 10000);
    QVERIFY2(program.exitFile().startsWith("1000,300,"), program.exitFile().constData());
    QVERIFY(program.terminate());
}

QTEST_GUILESS_MAIN(TestDesktops)
#include "tst_desktops.moc"
