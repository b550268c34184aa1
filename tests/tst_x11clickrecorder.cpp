// SPDX-License-Identifier: MIT
#include "observedclicks.h"
#include "platform/clickrecorder.h"
#include "xvfbserver.h"

#include <QtTest>

#include <mutex>

namespace {

// What a recorder reported, from its own thread.
struct Reported
{
    std::mutex mutex;
    std::vector<RecordedPress> presses;

    PressCallback callback()
    {
        return [this](const RecordedPress &press) {
            const std::lock_guard<std::mutex> lock(mutex);
            presses.push_back(press);
        };
    }
    std::vector<RecordedPress> taken()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return presses;
    }
    int count() { return int(taken().size()); }
};

int threadsOfThisProcess()
{
    return QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

} // namespace

// The X11 recorder on a private X server, with clicks sent through the server by xdotool.
class TestX11ClickRecorder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyPressIsReportedWhereAndWhenItWasMade();
    void nothingRemainsOnceTheRecorderGoes();
    void waylandSessionIsRefusedWithTheReason();

private:
    bool xdotool(const QStringList &arguments);

    std::unique_ptr<XvfbServer> server;
};

void TestX11ClickRecorder::init()
{
    server = std::make_unique<XvfbServer>(QSize(1280, 800));
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    qputenv("DISPLAY", server->display().toLatin1());
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("XDG_SESSION_TYPE");
}

void TestX11ClickRecorder::cleanup()
{
    server.reset();
}

bool TestX11ClickRecorder::xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.setProcessEnvironment(server->environment());
    tool.start("xdotool", arguments);
    return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

// Also presses on a window of another program that takes presses itself, which a selection on
// the root window would never see; with the time the server gave each press.
void TestX11ClickRecorder::everyPressIsReportedWhereAndWhenItWasMade()
{
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(*server, &error), qPrintable(error));
    QProcess other;
    other.setProcessEnvironment(server->environment());
    other.start("xev", {"-geometry", "300x300+400+100"});
    QVERIFY(xdotool({"search", "--sync", "--onlyvisible", "--name", "Event Tester"}));

    Reported reported;
    std::string reason;
    const std::unique_ptr<ClickRecorder> recorder = recordClicks(reported.callback(), reason);
    QVERIFY2(recorder, reason.c_str());

    const QVector<QPoint> spots = {{10, 10}, {500, 200}, {1279, 799}, {650, 350}, {0, 0}};
    const QVector<int> gaps = {50, 400, 120, 250};
    QStringList steps;
    for (int i = 0; i < spots.size(); ++i) {
        steps += {"mousemove", QString::number(spots[i].x()), QString::number(spots[i].y())};
        steps += {"mousedown", "1", "mouseup", "1"};
        if (i == 1) // the other buttons make no clicks
            steps += {"mousedown", "3", "mouseup", "3", "mousedown", "2", "mouseup", "2"};
        if (i < gaps.size())
            steps += {"sleep", QString::number(gaps[i] / 1000.0)};
    }
    QVERIFY(xdotool(steps));
    QTRY_COMPARE(observed.count(), spots.size() + 2); // with the right and middle presses
    QTRY_COMPARE(reported.count(), spots.size());

    const std::vector<RecordedPress> presses = reported.taken();
    QVector<ObservedClicks::Press> seen;
    for (const ObservedClicks::Press &press : observed.presses())
        if (press.button == 1)
            seen.append(press);
    QCOMPARE(seen.size(), spots.size());
    for (int i = 0; i < spots.size(); ++i) {
        QCOMPARE(QPoint(presses[i].x, presses[i].y), spots[i]);
        // The event's own time, not when it was read: the gaps are the user's.
        QCOMPARE(presses[i].time, seen[i].serverTime);
    }
    other.kill();
    other.waitForFinished();
}

// Off costs nothing: no thread of its own runs and the server records nothing for it.
void TestX11ClickRecorder::nothingRemainsOnceTheRecorderGoes()
{
    const int threadsBefore = threadsOfThisProcess();
    Reported reported;
    std::string reason;
    std::unique_ptr<ClickRecorder> recorder = recordClicks(reported.callback(), reason);
    QVERIFY2(recorder, reason.c_str());
    QCOMPARE(threadsOfThisProcess(), threadsBefore + 1);
    QVERIFY(xdotool({"mousemove", "5", "5", "click", "1"}));
    QTRY_COMPARE(reported.count(), 1);

    recorder.reset();
    QCOMPARE(threadsOfThisProcess(), threadsBefore);
    // A press after the end reaches no one; the observer shows that it was made.
    ObservedClicks observed;
    QString error;
    QVERIFY2(observed.start(*server, &error), qPrintable(error));
    QVERIFY(xdotool({"mousemove", "9", "9", "click", "1"}));
    QTRY_COMPARE(observed.count(), 1);
    QCOMPARE(reported.count(), 1);

    // And recording again works as the first time.
    recorder = recordClicks(reported.callback(), reason);
    QVERIFY2(recorder, reason.c_str());
    QVERIFY(xdotool({"mousemove", "7", "8", "click", "1"}));
    QTRY_COMPARE(reported.count(), 2);
    QCOMPARE(reported.taken().back().x, 7);
}

void TestX11ClickRecorder::waylandSessionIsRefusedWithTheReason()
{
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    Reported reported;
    std::string reason;
    const std::unique_ptr<ClickRecorder> recorder = recordClicks(reported.callback(), reason);
    qunsetenv("WAYLAND_DISPLAY");
    QVERIFY(!recorder);
    QVERIFY2(QString::fromStdString(reason).contains("Wayland"), reason.c_str());
}

QTEST_GUILESS_MAIN(TestX11ClickRecorder)
#include "tst_x11clickrecorder.moc"
