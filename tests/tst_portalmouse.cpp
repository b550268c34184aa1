// SPDX-License-Identifier: MIT
#include "fakeportalbus.h"
#include "platform/wayland/portalmouse.h"
#include "run/clickrunner.h"
#include "window/widget.h"

#include <QJsonArray>
#include <QtTest>
#include <QtWidgets>

namespace {

// The stand-in portal on a private session bus, and the portal mouse on that bus.
struct Portal
{
    ~Portal() { mouse.reset(); }

    // False with the reason when the bus or the stand-in could not start.
    bool start(const QStringList &portalArguments, QString *error,
               PortalMouse::Streams streams = PortalMouse::Streams::EachMonitor)
    {
        streamsAsked = streams;
        return bus.start(portalArguments, error) && connect(error);
    }

    // A new mouse on its own connection, as a program started again would have.
    bool connect(QString *error)
    {
        mouse.reset();
        const QDBusConnection connection = bus.connect();
        if (!connection.isConnected()) {
            *error = "cannot connect to the private bus";
            return false;
        }
        mouse = std::make_unique<PortalMouse>(connection, bus.dir.filePath("state/clicker/token"),
                                              streamsAsked);
        return true;
    }

    // Asks the mouse to get ready and waits for the answer.
    bool prepare(bool *granted, QString *why)
    {
        bool answered = false;
        mouse->prepare([&](bool yes, const std::string &reason) {
            answered = true;
            *granted = yes;
            *why = QString::fromStdString(reason);
        });
        return QTest::qWaitFor([&] { return answered; }, 10000);
    }

    QVector<QJsonObject> calls() const { return bus.calls(); }
    QStringList methods() const { return bus.methods(); }

    FakePortalBus bus;
    PortalMouse::Streams streamsAsked = PortalMouse::Streams::EachMonitor;
    std::unique_ptr<PortalMouse> mouse;
};

// The pointer's calls the stand-in made after the session's, each as "method arguments...".
QStringList pointerCalls(const Portal &portal)
{
    QStringList made;
    for (const QJsonObject &call : portal.calls()) {
        const QJsonArray args = call["args"].toArray();
        if (call["method"] == "NotifyPointerMotionAbsolute")
            made.append(QStringLiteral("motion %1 %2 %3")
                            .arg(args[2].toInt())
                            .arg(args[3].toDouble())
                            .arg(args[4].toDouble()));
        else if (call["method"] == "NotifyPointerButton")
            made.append(QStringLiteral("button %1 %2").arg(args[2].toInt()).arg(args[3].toInt()));
    }
    return made;
}

// Two monitors: 1920x1080 at 0,0 (node 41), and 1280x1024 left of it and higher (node 57).
const QStringList twoMonitors = {"--monitor", "41,0,0,1920,1080", "--monitor",
                                 "57,-1280,-200,1280,1024"};

const QStringList session = {"CreateSession", "SelectDevices", "SelectSources", "Start"};

} // namespace

Q_DECLARE_METATYPE(PortalMouse::Streams)

class TestPortalMouse : public QObject
{
    Q_OBJECT

private slots:
    void sessionIsAskedForInTheDocumentedOrder_data();
    void sessionIsAskedForInTheDocumentedOrder();
    void clicksGoToTheStreamUnderThePoint_data();
    void clicksGoToTheStreamUnderThePoint();
    void restoreTokenIsKeptForTheNextStart();
    void refusalIsReported();
    void clicksAreMadeInOrderWhereThePortalOvertakes();
    void anUnansweredMotionIsNotPressedOn();
    void withoutATokenConsentIsAskedOncePerSession();
    void aSessionTheDesktopEndsEndsTheRun();
    void theWindowSaysWhyTheRunEnded();
};

void TestPortalMouse::sessionIsAskedForInTheDocumentedOrder_data()
{
    QTest::addColumn<PortalMouse::Streams>("streams");
    QTest::addColumn<bool>("multiple");
    QTest::newRow("each monitor") << PortalMouse::Streams::EachMonitor << true;
    QTest::newRow("the whole workspace") << PortalMouse::Streams::WholeWorkspace << false;
}

void TestPortalMouse::sessionIsAskedForInTheDocumentedOrder()
{
    QFETCH(PortalMouse::Streams, streams);
    QFETCH(bool, multiple);
    Portal portal;
    QString error;
    QVERIFY2(portal.start(twoMonitors, &error, streams), qPrintable(error));
    QVERIFY(!portal.mouse->prepared());
    bool granted = false;
    QString why;
    QVERIFY(portal.prepare(&granted, &why));
    QVERIFY2(granted, qPrintable(why));
    QVERIFY(portal.mouse->prepared());
    QCOMPARE(portal.methods(), session);

    const QVector<QJsonObject> calls = portal.calls();
    const QString handle = calls[1]["args"].toArray()[0].toString();
    QVERIFY(handle.startsWith("/org/freedesktop/portal/desktop/session/"));
    for (int i = 1; i < 4; ++i)
        QCOMPARE(calls[i]["args"].toArray()[0].toString(), handle);
    const QJsonObject devices = calls[1]["args"].toArray()[1].toObject();
    QCOMPARE(devices["types"].toInt(), 2);        // the pointer
    QCOMPARE(devices["persist_mode"].toInt(), 2); // until revoked
    QVERIFY(!devices.contains("restore_token"));  // nothing kept yet
    const QJsonObject sources = calls[2]["args"].toArray()[1].toObject();
    QCOMPARE(sources["types"].toInt(), 1); // monitors
    QCOMPARE(sources["multiple"].toBool(), multiple);

    // The monitors, as the streams give them.
    const std::shared_ptr<const DesktopLayout> layout = portal.mouse->desktopLayout();
    QVERIFY(layout);
    QCOMPARE(layout->monitors().size(), 2);
    QCOMPARE(layout->monitors()[0].geometry, QRect(0, 0, 1920, 1080));
    QCOMPARE(layout->monitors()[1].geometry, QRect(-1280, -200, 1280, 1024));
}

void TestPortalMouse::clicksGoToTheStreamUnderThePoint_data()
{
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QPointF>("position");
    QTest::newRow("first monitor") << QPoint(800, 600) << 41 << QPointF(800, 600);
    QTest::newRow("first monitor, far corner") << QPoint(1919, 1079) << 41 << QPointF(1919, 1079);
    QTest::newRow("second monitor, top left") << QPoint(-1280, -200) << 57 << QPointF(0, 0);
    QTest::newRow("second monitor") << QPoint(-1, 823) << 57 << QPointF(1279, 1023);
    QTest::newRow("dead space below the first: nearest")
        << QPoint(100, 1500) << 41 << QPointF(100, 1079);
}

// A whole click and a lone move, press and release give the same calls.
void TestPortalMouse::clicksGoToTheStreamUnderThePoint()
{
    QFETCH(QPoint, pixel);
    QFETCH(int, stream);
    QFETCH(QPointF, position);
    Portal portal;
    QString error;
    QVERIFY2(portal.start(twoMonitors, &error), qPrintable(error));
    bool granted = false;
    QString why;
    QVERIFY(portal.prepare(&granted, &why) && granted);

    portal.mouse->clickAt(pixel.x(), pixel.y());
    portal.mouse->moveTo(pixel.x(), pixel.y());
    portal.mouse->press(MouseButton::Left);
    portal.mouse->release(MouseButton::Left);
    // Each returns once the portal has its call.
    const QVector<QJsonObject> calls = portal.calls().mid(session.size());
    QCOMPARE(calls.size(), 6);
    for (int click = 0; click < 2; ++click) {
        const QJsonArray motion = calls[click * 3]["args"].toArray();
        QCOMPARE(calls[click * 3]["method"].toString(), QString("NotifyPointerMotionAbsolute"));
        QCOMPARE(motion[2].toInt(), stream);
        QCOMPARE(QPointF(motion[3].toDouble(), motion[4].toDouble()), position);
        for (int state : {1, 0}) {
            const QJsonObject button = calls[click * 3 + 2 - state];
            QCOMPARE(button["method"].toString(), QString("NotifyPointerButton"));
            QCOMPARE(button["args"].toArray()[2].toInt(), 272); // BTN_LEFT
            QCOMPARE(button["args"].toArray()[3].toInt(), state);
        }
    }
}

void TestPortalMouse::restoreTokenIsKeptForTheNextStart()
{
    Portal portal;
    QString error;
    QVERIFY2(portal.start(twoMonitors, &error), qPrintable(error));
    bool granted = false;
    QString why;
    QVERIFY(portal.prepare(&granted, &why) && granted);

    // The program started again: a new connection, the same state directory.
    QVERIFY2(portal.connect(&error), qPrintable(error));
    QVERIFY(portal.prepare(&granted, &why) && granted);
    QCOMPARE(portal.methods(), session + QStringList{"Close"} + session);
    const QJsonObject devices = portal.calls()[6]["args"].toArray()[1].toObject();
    QCOMPARE(devices["restore_token"].toString(), QString("restore-1"));
    QCOMPARE(devices["persist_mode"].toInt(), 2);
    QFile kept(portal.bus.dir.filePath("state/clicker/token"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("restore-2")); // the newest token replaces the old
    QCOMPARE(kept.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
}

void TestPortalMouse::refusalIsReported()
{
    Portal portal;
    QString error;
    QVERIFY2(portal.start(twoMonitors + QStringList{"--refuse"}, &error), qPrintable(error));
    bool granted = true;
    QString why;
    QVERIFY(portal.prepare(&granted, &why));
    QVERIFY(!granted);
    QVERIFY(!why.isEmpty());
    QVERIFY(!portal.mouse->prepared());
    portal.mouse->clickAt(10, 10); // nothing to click with: no call
    // The session the desktop made is closed, not left open behind the refusal; the close is
    // sent without waiting for its answer.
    QTRY_COMPARE(portal.methods(), session + QStringList{"Close"});
    QCOMPARE(portal.calls().last()["interface"].toString(),
             QString("org.freedesktop.portal.Session"));
    QVERIFY(!QFile::exists(portal.bus.dir.filePath("state/clicker/token")));
}

// The real portal hands each call to its backend from a thread of its own: a call sent before the
// one before it was answered can overtake it, a press landing before its motion.
void TestPortalMouse::clicksAreMadeInOrderWhereThePortalOvertakes()
{
    Portal portal;
    QString error;
    QVERIFY2(portal.start(twoMonitors + QStringList{"--hold", "20"}, &error), qPrintable(error));
    bool granted = false;
    QString why;
    QVERIFY(portal.prepare(&granted, &why) && granted);

    const QVector<QPoint> pixels = {{10, 20}, {-1280, -200}, {1919, 1079}, {-5, 5}};
    QStringList expected;
    for (const QPoint pixel : pixels) {
        portal.mouse->clickAt(pixel.x(), pixel.y());
        const bool second = pixel.x() < 0;
        expected << QStringLiteral("motion %1 %2 %3")
                        .arg(second ? 57 : 41)
                        .arg(second ? pixel.x() + 1280 : pixel.x())
                        .arg(second ? pixel.y() + 200 : pixel.y())
                 << "button 272 1"
                 << "button 272 0";
    }
    portal.mouse->moveTo(300, 400);
    portal.mouse->press(MouseButton::Right);
    portal.mouse->release(MouseButton::Right);
    expected << "motion 41 300 400"
             << "button 273 1"
             << "button 273 0";
    // Each returns once its calls have been made.
    QCOMPARE(pointerCalls(portal), expected);
}

// A motion the portal has not made within the bound may still be made later: a press sent then
// could land before it, where the pointer was.
void TestPortalMouse::anUnansweredMotionIsNotPressedOn()
{
    Portal portal;
    QString error;
    QVERIFY2(portal.start(twoMonitors + QStringList{"--hold", "3000"}, &error), qPrintable(error));
    bool granted = false;
    QString why;
    QVERIFY(portal.prepare(&granted, &why) && granted);

    portal.mouse->clickAt(100, 100);
    QTRY_VERIFY_WITH_TIMEOUT(!pointerCalls(portal).isEmpty(), 20000);
    QCOMPARE(pointerCalls(portal), QStringList{"motion 41 100 100"});
}

// A portal that keeps no token asks the user for every new session: the session is kept for as
// long as the program runs, and asked for again only once the desktop has closed it.
void TestPortalMouse::withoutATokenConsentIsAskedOncePerSession()
{
    Portal portal;
    QString error;
    QVERIFY2(portal.start(twoMonitors + QStringList{"--no-token"}, &error), qPrintable(error));
    bool granted = false;
    QString why;
    QVERIFY(portal.prepare(&granted, &why) && granted);
    QVERIFY(portal.prepare(&granted, &why) && granted);
    portal.mouse->clickAt(5, 5);
    QCOMPARE(portal.methods().mid(0, 4), session);
    QCOMPARE(portal.methods().count("Start"), 1);
    QVERIFY(!QFile::exists(portal.bus.dir.filePath("state/clicker/token")));

    QVERIFY(portal.bus.control("CloseSessions"));
    QTRY_VERIFY_WITH_TIMEOUT(!portal.mouse->prepared(), 10000);
    const int callsBefore = portal.calls().size();
    portal.mouse->clickAt(5, 5); // no session: nothing sent
    QCOMPARE(portal.calls().size(), callsBefore);
    QVERIFY(portal.prepare(&granted, &why) && granted);
    QCOMPARE(portal.methods().mid(callsBefore), session);
    const QJsonObject devices = portal.calls()[callsBefore + 1]["args"].toArray()[1].toObject();
    QVERIFY(!devices.contains("restore_token"));
    portal.mouse->clickAt(6, 6);
    QCOMPARE(pointerCalls(portal).mid(3),
             (QStringList{"motion 41 6 6", "button 272 1", "button 272 0"}));
}

// The user stops the sharing from the desktop's indicator while a run goes.
void TestPortalMouse::aSessionTheDesktopEndsEndsTheRun()
{
    Portal portal;
    QString error;
    QVERIFY2(portal.start(twoMonitors, &error), qPrintable(error));
    bool granted = false;
    QString why;
    QVERIFY(portal.prepare(&granted, &why) && granted);
    QVERIFY(portal.mouse->inputLost().empty());

    PointList list;
    list.append(ClickPoint{});
    ClickRunner runner(list, *portal.mouse);
    runner.setDesktopLayout(*portal.mouse->desktopLayout());
    std::mutex mutex;
    std::optional<RunSummary> ended;
    RunOptions options;
    runner.start(options, [&](const RunSummary &summary) {
        std::lock_guard lock(mutex);
        ended = summary;
    });
    QTRY_VERIFY_WITH_TIMEOUT(pointerCalls(portal).size() >= 6, 20000);
    QVERIFY(portal.bus.control("CloseSessions"));
    // The run is told of its end after it no longer counts as going.
    const auto hasEnded = [&] {
        std::lock_guard lock(mutex);
        return ended.has_value();
    };
    QTRY_VERIFY_WITH_TIMEOUT(hasEnded(), 20000);
    QCOMPARE(runner.activeRuns(), 0);
    {
        std::lock_guard lock(mutex);
        QCOMPARE(ended->inputLost, portal.mouse->inputLost());
        QVERIFY(!ended->inputLost.empty());
        QVERIFY(ended->clicks > 0);
    }
    // Nothing more goes to the portal.
    const int sent = pointerCalls(portal).size();
    QTest::qWait(300);
    QCOMPARE(pointerCalls(portal).size(), sent);

    // Allowed again, the mouse clicks again.
    QVERIFY(portal.prepare(&granted, &why) && granted);
    QVERIFY(portal.mouse->inputLost().empty());
}

// Start pressed in the window, and the sharing stopped from the desktop.
void TestPortalMouse::theWindowSaysWhyTheRunEnded()
{
    Portal portal;
    QString error;
    QVERIFY2(portal.start(twoMonitors, &error), qPrintable(error));
    QTemporaryDir workDir; // for the window's exit file
    const QString previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
    {
        Widget window(*portal.mouse);
        window.show();
        window.appendPoints(
            {ClickPoint::fromTexts("1500", "900", "10", "a", QRect(0, 0, 1920, 1080))},
            "add"); // away from the window, where a run clicks nothing
        QTest::mouseClick(window.findChild<QPushButton *>("pushButton_6"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(pointerCalls(portal).size() >= 6, 20000);
        QVERIFY(portal.bus.control("CloseSessions"));
        QLabel *status = window.findChild<QLabel *>("label_status");
        QTRY_VERIFY_WITH_TIMEOUT(
            status->isVisible() && status->text().contains("桌面结束了远程控制会话"), 20000);
        QTRY_COMPARE(window.findChild<QLabel *>("label_runStatus")->text().left(3),
                     QString("已停止"));
        const int sent = pointerCalls(portal).size();
        QTest::qWait(300);
        QCOMPARE(pointerCalls(portal).size(), sent);
    }
    QDir::setCurrent(previousDir);
}

QTEST_MAIN(TestPortalMouse)
#include "tst_portalmouse.moc"
