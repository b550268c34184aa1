// SPDX-License-Identifier: MIT
#include "clickpointtostring.h"
#include "platform/fake/recordingmouse.h"
#include "pointfile/pointfile.h"
#include "testpoints.h"
#include "window/widget.h"

#include <QtTest>
#include <QtWidgets>

#include <thread>

namespace {

// Stands in for the system's recorder: the test makes the presses, from a thread of their own
// as the system's recorder would; or it says it cannot record, as on Wayland.
struct FakeRecorders
{
    // Counted on each call of the factory, refused ones included, so a test can tell a window that
    // never asked for a recorder from one that asked and was turned down.
    int started = 0;
    // True from the constructor of a Recorder to its destructor, so it shows whether the window
    // still holds one.
    bool live = false;
    std::string unavailable; // the reason, when set
    // What the window handed to the factory. press() calls it, and it is empty again once the
    // recorder is gone.
    PressCallback callback;

    class Recorder final : public ClickRecorder
    {
    public:
        explicit Recorder(FakeRecorders &owner) : owner(owner) { owner.live = true; }
        ~Recorder() override
        {
            owner.live = false;
            owner.callback = nullptr;
        }

    private:
        FakeRecorders &owner;
    };

    // The returned factory captures this, so the object must stay where it is and outlive the
    // window that is given the factory.
    ClickRecorderFactory factory()
    {
        return [this](PressCallback pressed, std::string &error) -> std::unique_ptr<ClickRecorder> {
            ++started;
            // Read at each call, so a test may set the reason after the factory has been handed
            // over, even after a recording that worked.
            if (!unavailable.empty()) {
                error = unavailable;
                return nullptr;
            }
            callback = std::move(pressed);
            return std::make_unique<Recorder>(*this);
        };
    }

    // Runs the callback to its end on another thread before returning, so presses arrive in the
    // order the test makes them. The window's texts may follow later, which is why tests wait for
    // the count with QTRY_COMPARE.
    void press(QPoint at, std::uint32_t time)
    {
        // Without a live recorder the callback is empty and calling it would throw; the check
        // fails the test and leaves press() before that.
        QVERIFY(live);
        std::thread([&] { callback({at.x(), at.y(), time}); }).join();
    }
};

// A shown window over a recording mouse with a fake recorder.
struct RecordRig
{
    RecordingMouse mouse;
    FakeRecorders recorders;
    // Declared last so that it is destroyed first: a Recorder it still owns writes to recorders in
    // its destructor. Being a pointer, it also lets a test destroy the window early and look at
    // what is left.
    std::unique_ptr<Widget> window = std::make_unique<Widget>(mouse);

    RecordRig()
    {
        window->setClickRecorder(recorders.factory());
        // The corner leaves room on the screen to the right of the window for the places outside()
        // gives.
        window->move(0, 0);
        window->show();
    }

    // Ends the test program when there is no child of that type and name, so callers use the
    // result without a check.
    template <typename T> T *child(const char *name) const
    {
        T *widget = window->findChild<T *>(QLatin1String(name));
        if (!widget)
            qFatal("no %s", name);
        return widget;
    }
    QPushButton *record() const { return child<QPushButton>("pushButton_record"); }
    QString told() const { return child<QLabel>("label_record")->text(); }
    QTableWidget *table() const { return child<QTableWidget>("tableWidget_Note"); }
    void press(const char *name) const
    {
        QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton);
    }

    // Places right of the window, on the screen.
    QPoint outside(int dy) const
    {
        // The frame includes the title bar and borders, so 40 pixels past its right edge is clear
        // of the window. dy is added to both coordinates: outside(50) lies 50 right of and 50
        // below outside(0).
        const QRect frame = window->frameGeometry();
        return {frame.right() + 40 + dy, frame.top() + 10 + dy};
    }
    // Where the Record button is on the desktop.
    QPoint onRecordButton() const { return record()->mapToGlobal(record()->rect().center()); }

    // Gets the points through the window's own export and PointFile::read, so tests compare what a
    // saved file would hold. If the export fails the list is empty; tests that index into the
    // result check its size first.
    QVector<ClickPoint> points() const
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("points.txt");
        if (!window->exportPoints(path))
            return {};
        QString error;
        return PointFile::read(path, testScreen, &error).value();
    }
};

} // namespace

// Each test builds its own RecordRig and works the window by its buttons and hotkeyPressed(),
// while the presses to be recorded come separately through the fake recorder. A button clicked by
// QTest is therefore not seen by the recorder unless the test reports it as well.
class TestRecordWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void recordWatchesNothingUntilPressed();
    void outsideClicksBecomePointsInOneUndoableChange();
    void everyWayToEndKeepsTheRecording_data();
    void everyWayToEndKeepsTheRecording();
    void startIsRefusedWhileRecording();
    void recordingIsRefusedWhileARunGoes();
    void unavailableRecordingIsExplained();
    void textsNameTheKeysThatWork_data();
    void textsNameTheKeysThatWork();

private:
    std::unique_ptr<QTemporaryDir> workDir; // each test's working directory, for the exit file
    QString previousDir;
};

void TestRecordWindow::init()
{
    QLoggingCategory::setFilterRules("default.debug=false"); // a line per click of the 0 ms runs
    // Read before the directory is changed, or cleanup() would return to the temporary one.
    previousDir = QDir::currentPath();
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void TestRecordWindow::cleanup()
{
    // Left before it is deleted, because some systems refuse to remove a directory that is a
    // process's current one.
    QDir::setCurrent(previousDir);
    workDir.reset();
}

void TestRecordWindow::recordWatchesNothingUntilPressed()
{
    RecordRig rig;
    QCOMPARE(rig.record()->text(), QStringLiteral("录制"));
    QCOMPARE(rig.recorders.started, 0); // nothing watched until Record is pressed
}

void TestRecordWindow::outsideClicksBecomePointsInOneUndoableChange()
{
    RecordRig rig;
    // The furthest place this test presses; with it and the window on the screen, the nearer ones
    // are on it too.
    QVERIFY(QGuiApplication::primaryScreen()->geometry().contains(rig.outside(100)));
    // The note in the form is the one the recorded points are expected to carry below.
    rig.child<QLineEdit>("lineEdit_addBacks")->setText(QStringLiteral("录"));
    // Counts insertions, not rows, so three points put in together give one signal.
    QSignalSpy inserted(rig.table()->model(), &QAbstractItemModel::rowsInserted);

    rig.press("pushButton_record");
    QVERIFY(rig.recorders.live);
    QCOMPARE(rig.record()->text(), QStringLiteral("停止录制 (0)"));
    QVERIFY2(rig.told().contains("正在录制"), qPrintable(rig.told()));

    rig.recorders.press(rig.outside(0), 1000);
    QTRY_COMPARE(rig.record()->text(), QStringLiteral("停止录制 (1)"));
    rig.recorders.press(rig.outside(50), 1050);
    // A click on the window itself, here on its table, is the user working the program.
    rig.recorders.press(rig.table()->mapToGlobal(QPoint(20, 20)), 1200);
    QElapsedTimer aroundLast, sinceLast; // the last press happened between their starts
    aroundLast.start();
    rig.recorders.press(rig.outside(100), 1450);
    sinceLast.start();
    QTRY_COMPARE(rig.record()->text(), QStringLiteral("停止录制 (3)"));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("鼠标连点器 - 正在录制 (3)"));
    QVERIFY2(rig.told().contains("3"), qPrintable(rig.told()));
    QCOMPARE(inserted.count(), 0); // nothing yet: the recording goes in as a whole

    // A system recorder would see the press on the button too, so the fake reports it; the click
    // the button itself receives is the separate press further down. The three rows expected
    // afterwards show that this one is not recorded.
    rig.recorders.press(rig.onRecordButton(), 1500); // pressing Record to end it
    // Taken before the recording ends, as atMost is taken after it, so the real wait lies between
    // the two however slow the machine is.
    const qint64 atLeast = sinceLast.elapsed();
    rig.press("pushButton_record");
    const qint64 atMost = aroundLast.elapsed();
    QVERIFY(!rig.recorders.live);
    QCOMPARE(rig.record()->text(), QStringLiteral("录制"));
    QCOMPARE(rig.window->windowTitle(), QStringLiteral("鼠标连点器"));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(rig.table()->rowCount(), 3);

    const QVector<ClickPoint> points = rig.points();
    QCOMPARE(points.size(), 3);
    // A point's wait is the time to the next recorded press: 1050 - 1000 = 50 and 1450 - 1050 =
    // 400. The press on the table at 1200 is left out altogether, so it does not cut the 400
    // short.
    QCOMPARE(points.mid(0, 2),
             (QVector<ClickPoint>{point(rig.outside(0).x(), rig.outside(0).y(), 50, "录"),
                                  point(rig.outside(50).x(), rig.outside(50).y(), 400, "录")}));
    // Only the place has an exact value; the wait depends on real time and is checked against the
    // two timers.
    QCOMPARE(QPoint(points[2].x, points[2].y), rig.outside(100));
    // The last point waits from its press to the end of the recording.
    QVERIFY2(points[2].ms >= atLeast - 1 && points[2].ms <= atMost + 1,
             qPrintable(QStringLiteral("%1 ms, not within %2 to %3")
                            .arg(points[2].ms)
                            .arg(atLeast)
                            .arg(atMost)));

    // One undo takes the whole recording back.
    rig.table()->setFocus();
    QTest::keySequence(rig.table(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(rig.table()->rowCount(), 0);
    QVERIFY(rig.points().isEmpty());
}

// The test compares these names as strings, so a name added here needs a branch there; without one
// nothing would end the recording and the check for a live recorder would fail.
void TestRecordWindow::everyWayToEndKeepsTheRecording_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"Record button", "F6", "Stop button", "F8", "closing the window"})
        QTest::newRow(how) << QString::fromLatin1(how);
}

void TestRecordWindow::everyWayToEndKeepsTheRecording()
{
    QFETCH(QString, how);
    RecordRig rig;
    rig.window->hotkeyPressed(Hotkey::Record);
    QVERIFY(rig.window->isRecording());
    const QPoint last = rig.outside(30);
    rig.recorders.press(rig.outside(0), 10);
    rig.recorders.press(last, 130);
    QTRY_COMPARE(rig.record()->text(), QStringLiteral("停止录制 (2)"));

    if (how == "Record button")
        rig.press("pushButton_record");
    else if (how == "F6")
        rig.window->hotkeyPressed(Hotkey::Record);
    else if (how == "Stop button")
        rig.press("pushButton_7");
    else if (how == "F8")
        rig.window->hotkeyPressed(Hotkey::StopRuns);
    // In the closing row nothing has been done yet, so the recorder is still live at this point.
    QVERIFY(!rig.recorders.live || how == "closing the window");

    QVector<ClickPoint> points;
    if (how == "closing the window") {
        // Destroying the window must both end the recording and leave its points in tempPoint.txt.
        // That name is relative, so the file lands in the directory init() made for this test.
        rig.window.reset();
        QVERIFY(!rig.recorders.live);
        QString error;
        points = PointFile::read("tempPoint.txt", testScreen, &error).value();
    } else {
        QVERIFY(!rig.window->isRecording());
        points = rig.points();
    }
    QCOMPARE(points.size(), 2);
    // 130 - 10 = 120. The second point waits until the recording ends, in real time, so only its
    // place is compared.
    QCOMPARE(points[0].ms, 120);
    QCOMPARE(QPoint(points[1].x, points[1].y), last);
}

// The run's clicks would be recorded as the user's.
void TestRecordWindow::startIsRefusedWhileRecording()
{
    RecordRig rig;
    rig.window->appendPoints({point(700, 500, 0, "fast")}, "添加");
    rig.press("pushButton_record");
    rig.press("pushButton_6");
    QVERIFY2(rig.told().contains("不能启动"), qPrintable(rig.told()));
    QTest::qWait(50); // a run would have clicked hundreds of times by now
    QCOMPARE(rig.mouse.clickCount(), 0);
    QVERIFY(rig.window->isRecording());

    rig.press("pushButton_record");
    rig.press("pushButton_6"); // once the recording has ended, Start runs
    QTRY_VERIFY(rig.mouse.clickCount() > 0);
    rig.press("pushButton_7");
}

void TestRecordWindow::recordingIsRefusedWhileARunGoes()
{
    RecordRig rig;
    rig.window->appendPoints({point(700, 500, 0, "fast")}, "添加");
    rig.press("pushButton_6");
    QTRY_VERIFY(rig.mouse.clickCount() > 0);
    rig.window->hotkeyPressed(Hotkey::Record);
    // The refusal comes before the factory is called, so no recorder is started even for a moment.
    QCOMPARE(rig.recorders.started, 0);
    QVERIFY(!rig.window->isRecording());
    QVERIFY2(rig.told().contains("不能录制"), qPrintable(rig.told()));
    QCOMPARE(rig.record()->text(), QStringLiteral("录制"));

    rig.press("pushButton_7");
    rig.press("pushButton_record"); // once the run has stopped, Record records
    QCOMPARE(rig.recorders.started, 1);
    QVERIFY(rig.window->isRecording());
}

// As on Wayland, where no program may see other programs' clicks.
void TestRecordWindow::unavailableRecordingIsExplained()
{
    RecordRig rig;
    rig.recorders.unavailable = "a Wayland session lets no program see the clicks";
    rig.press("pushButton_record");
    // Here the window did ask, once, and the factory refused; it is the factory's reason that must
    // reach the user.
    QCOMPARE(rig.recorders.started, 1);
    QVERIFY(!rig.window->isRecording());
    QCOMPARE(rig.record()->text(), QStringLiteral("录制"));
    for (const QString &text : {rig.told(), rig.record()->toolTip()})
        QVERIFY2(text.contains("无法录制") && text.contains("Wayland"), qPrintable(text));
    QVERIFY2(rig.told().contains("F7"), qPrintable(rig.told())); // what to do instead
    QCOMPARE(rig.table()->rowCount(), 0);
}

void TestRecordWindow::textsNameTheKeysThatWork_data()
{
    QTest::addColumn<bool>("told"); // whether the window is told of the hotkeys at all
    // The keys as bound; empty for nothing.
    QTest::addColumn<QString>("recordKey");
    QTest::addColumn<QString>("stopKey");
    QTest::addColumn<QString>("captureKey");
    QTest::addColumn<bool>("stopTaken"); // by another program
    // What the window says while recording, to Start then, to Record while a run goes, and
    // where it cannot record.
    QTest::addColumn<QString>("recording");
    QTest::addColumn<QString>("startRefused");
    QTest::addColumn<QString>("recordRefused");
    QTest::addColumn<QString>("cannotRecord");

    // Each row fills %1 with the ways to end that work under its keys. The count stays 0 because
    // the test reports no presses to the recorder.
    const QString recording = "正在录制：已录下 0 次点击。%1；在本窗口中的点击不录制。";
    // "none here" is the reason the test sets in the fake. The rows complete the sentence with the
    // capture key, or with a full stop when there is none.
    const QString cannotRecord = "无法录制点击：none here。请逐个添加点：输入坐标后按“添加”";
    // With told false the key columns go unused, and the texts are expected to name F6, F8 and F7.
    QTest::newRow("as the program comes")
        << false << ""
        << ""
        << "" << false << recording.arg("按 F6、停止或 F8 结束")
        << "正在录制，不能启动：请先结束录制（F6）。"
        << "正在点击，不能录制：请先停止（F8）。" << cannotRecord + "，或把鼠标移到目标上按 F7。";
    QTest::newRow("keys chosen") << true << "Ctrl+R"
                                 << "Shift+F8"
                                 << "Alt+K" << false
                                 << recording.arg("按 Ctrl+R、停止或 Shift+F8 结束")
                                 << "正在录制，不能启动：请先结束录制（Ctrl+R）。"
                                 << "正在点击，不能录制：请先停止（Shift+F8）。"
                                 << cannotRecord + "，或把鼠标移到目标上按 Alt+K。";
    // F8 is bound but refused, so it must vanish from both texts that offer it, while F6 and F7
    // stay.
    QTest::newRow("stop key taken")
        << true << "F6"
        << "F8"
        << "F7" << true << recording.arg("按 F6 或停止结束")
        << "正在录制，不能启动：请先结束录制（F6）。"
        << "正在点击，不能录制：请先停止。" << cannotRecord + "，或把鼠标移到目标上按 F7。";
    QTest::newRow("record and capture keys bound to nothing")
        << true << ""
        << "F8"
        << "" << false << recording.arg("按停止或 F8 结束") << "正在录制，不能启动：请先结束录制。"
        << "正在点击，不能录制：请先停止（F8）。" << cannotRecord + "。";
    QTest::newRow("no key works") << true << ""
                                  << "F8"
                                  << "" << true << recording.arg("按停止结束")
                                  << "正在录制，不能启动：请先结束录制。"
                                  << "正在点击，不能录制：请先停止。" << cannotRecord + "。";
}

// One window goes through the four texts in turn, and the order matters: the first recording must
// end before a run can start, and the run must stop before Record reaches the factory again.
void TestRecordWindow::textsNameTheKeysThatWork()
{
    QFETCH(bool, told);
    QFETCH(QString, recordKey);
    QFETCH(QString, stopKey);
    QFETCH(QString, captureKey);
    QFETCH(bool, stopTaken);
    QFETCH(QString, recording);
    QFETCH(QString, startRefused);
    QFETCH(QString, recordRefused);
    QFETCH(QString, cannotRecord);
    RecordRig rig;
    if (told) {
        std::vector<UnavailableHotkey> unavailable;
        if (stopTaken)
            unavailable.push_back({Hotkey::StopRuns, HotkeyRefusal::TakenByAnotherProgram});
        rig.window->showHotkeys(
            hotkeyAvailability(unavailable, {{Hotkey::Record, recordKey.toStdString()},
                                             {Hotkey::StopRuns, stopKey.toStdString()},
                                             {Hotkey::CapturePointer, captureKey.toStdString()}}));
    }
    rig.window->appendPoints({point(700, 500, 0, "fast")}, "添加");

    rig.press("pushButton_record");
    QCOMPARE(rig.told(), recording);
    rig.press("pushButton_6");
    QCOMPARE(rig.told(), startRefused);
    rig.press("pushButton_record");

    rig.press("pushButton_6");
    QTRY_VERIFY(rig.mouse.clickCount() > 0);
    rig.press("pushButton_record");
    QCOMPARE(rig.told(), recordRefused);
    rig.press("pushButton_7");

    // Set only now, since the first recording above needed a factory that works.
    rig.recorders.unavailable = "none here";
    rig.press("pushButton_record");
    QCOMPARE(rig.told(), cannotRecord);
}

QTEST_MAIN(TestRecordWindow)
#include "tst_recordwindow.moc"
