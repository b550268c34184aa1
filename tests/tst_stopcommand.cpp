// SPDX-License-Identifier: MIT
#include "observedclicks.h"
#include "programdriver.h"
#include "testuser.h"
#include "xvfbserver.h"

#include <QtTest>

#include <algorithm>

#include <unistd.h>

// `clicker --stop` and `--capture` against the real program on a private X server, with a
// runtime directory of the server's own, so tests running side by side never meet each other's
// program.
class TestStopCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stopEndsAFastRunWithNoClickAfter();
    void playIsStoppedToo();
    void captureStartsPickingInTheWindow();
    void startStopStartsAndStopsTheRuns_data();
    void startStopStartsAndStopsTheRuns();
    void captureIsRefusedWhileARunClicks();
    void withNothingRunningItSaysSoAndFails_data();
    void withNothingRunningItSaysSoAndFails();
    void anotherUserIsRefused_data();
    void anotherUserIsRefused();
    void everyRunOfEveryInstanceStops_data();
    void everyRunOfEveryInstanceStops();
    void secondWindowTakesTheKeysAndTheChannelWhenTheFirstEnds();
    void playAloneTakesTheStopKeyAndGivesItBack();
    void windowBesideAPlayTakesTheStopKeyAndStopsThePlay();

private:
    bool startFastRun();
    // Starts a window in a folder of its own, its stderr in `errors`, clicking at `x`, `y`.
    bool startWindowRun(ProgramDriver &window, const QString &errors, int x, int y);
    // Starts a play of one point at `x`, `y`, with no delay, and waits for its clicks.
    bool startPlay(QProcess &play, const QTemporaryDir &workDir, int x, int y);
    int pressesAt(const QPoint &position);
    static QString read(const QString &path);
    int runClicker(const QStringList &arguments, const QProcessEnvironment &environment,
                   QString *errors, const QStringList &asUser = {});
    bool noLeftPressAfterMarker();
    bool leftPressesEnd();

    std::unique_ptr<XvfbServer> server;
    std::unique_ptr<ProgramDriver> program;
    std::unique_ptr<ObservedClicks> observed;
};

void TestStopCommand::init()
{
    server = std::make_unique<XvfbServer>(QSize(1280, 800));
    QString error;
    QVERIFY2(server->start(&error), qPrintable(error));
    program = std::make_unique<ProgramDriver>(*server);
    observed = std::make_unique<ObservedClicks>();
    QVERIFY2(observed->start(*server, &error), qPrintable(error));
}

void TestStopCommand::cleanup()
{
    observed.reset();
    program.reset();
    server.reset();
}

// The window with one point outside it and no delay, clicking.
bool TestStopCommand::startFastRun()
{
    return program->start() && program->pressKeys({"Tab"}) &&
           program->addPoint({"900", "600", "0", "fast"}) && program->pressStart() &&
           QTest::qWaitFor([this] { return observed->count() >= 100; }, 20000);
}

// Runs the program with `arguments`, as the user named by setpriv's `asUser` arguments when
// given; gives its exit status, or -1 when it did not end by itself.
int TestStopCommand::runClicker(const QStringList &arguments,
                                const QProcessEnvironment &environment, QString *errors,
                                const QStringList &asUser)
{
    QProcess clicker;
    clicker.setProcessEnvironment(environment);
    if (asUser.isEmpty())
        clicker.start(CLICKER_PATH, arguments);
    else
        clicker.start("setpriv", asUser + QStringList{CLICKER_PATH} + arguments);
    if (!clicker.waitForFinished(30000) || clicker.exitStatus() != QProcess::NormalExit)
        return -1;
    *errors = QString::fromLocal8Bit(clicker.readAllStandardError());
    return clicker.exitCode();
}

// Right clicks from outside, after the program has answered: the server orders them after every
// click the run has made, so a left press that the observer reports behind the first of them
// came later.
bool TestStopCommand::noLeftPressAfterMarker()
{
    const auto firstMarker = [this] {
        const QVector<ObservedClicks::Press> presses = observed->presses();
        for (int i = 0; i < presses.size(); ++i) {
            if (presses[i].button == 3)
                return i;
        }
        return -1;
    };
    // The server may hold the last recorded events until more input comes: another marker brings
    // them, and the first is still the one that counts.
    for (QDeadlineTimer deadline(60000); firstMarker() < 0;) {
        if (deadline.hasExpired() || !program->xdotool({"click", "3"})) {
            qWarning() << "no marker came; presses seen:" << observed->count();
            return false;
        }
        if (QTest::qWaitFor([&] { return firstMarker() >= 0; }, 1000))
            break;
    }
    // A run still going would have clicked many times meanwhile.
    QTest::qWait(500);
    const QVector<ObservedClicks::Press> presses = observed->presses();
    int leftAfter = 0;
    for (int i = firstMarker() + 1; i < presses.size(); ++i)
        leftAfter += presses[i].button == 1;
    if (leftAfter > 0) {
        qWarning() << leftAfter << "left presses after the marker";
        return false;
    }
    return true;
}

// A key reaches the program some time after xdotool has sent it, which no answer tells: right
// clicks from outside, one at a time, until one is followed by no left press.
bool TestStopCommand::leftPressesEnd()
{
    QList<QPoint> goingOn; // where presses came after the marker
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
        const int before = observed->count();
        if (!program->xdotool({"click", "3"}))
            return false;
        const auto markerSeen = [&] {
            const QVector<ObservedClicks::Press> presses = observed->presses();
            for (int i = before; i < presses.size(); ++i) {
                if (presses[i].button == 3)
                    return i;
            }
            return -1;
        };
        if (!QTest::qWaitFor([&] { return markerSeen() >= 0; }, 1000))
            continue; // the server may hold it until more input comes
        const int marker = markerSeen();
        QTest::qWait(500); // a run still going would click many times meanwhile
        const QVector<ObservedClicks::Press> presses = observed->presses();
        if (std::none_of(presses.begin() + marker + 1, presses.end(),
                         [](const ObservedClicks::Press &press) { return press.button == 1; }))
            return true;
        goingOn.clear();
        for (int i = marker + 1; i < presses.size(); ++i) {
            if (presses[i].button == 1 && !goingOn.contains(presses[i].position))
                goingOn.append(presses[i].position);
        }
    }
    qWarning() << "the left presses go on, at" << goingOn;
    return false;
}

void TestStopCommand::stopEndsAFastRunWithNoClickAfter()
{
    QVERIFY(startFastRun());
    QString errors;
    QCOMPARE(runClicker({"--stop"}, server->environment(), &errors), 0);
    QCOMPARE(errors, QString());
    QVERIFY(noLeftPressAfterMarker());
    // It stopped the runs and nothing else: the window goes on.
    QVERIFY(program->windowShown(QStringLiteral("鼠标连点器")));
    QVERIFY(program->terminate());
}

void TestStopCommand::playIsStoppedToo()
{
    QTemporaryDir workDir;
    QFile file(workDir.filePath("points.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("640,400,0,\n") > 0);
    file.close();
    QProcess play;
    play.setProcessEnvironment(server->environment());
    play.start(CLICKER_PATH, {"--play", file.fileName()});
    QTRY_VERIFY_WITH_TIMEOUT(observed->count() >= 100, 20000);

    QString errors;
    QCOMPARE(runClicker({"--stop"}, server->environment(), &errors), 0);
    QCOMPARE(errors, QString());
    QVERIFY(noLeftPressAfterMarker());
    // It ends as after Ctrl+C, with its line.
    QTRY_COMPARE_WITH_TIMEOUT(play.state(), QProcess::NotRunning, 20000);
    QCOMPARE(play.exitStatus(), QProcess::NormalExit);
    QCOMPARE(play.exitCode(), 0);
    QVERIFY(QString::fromUtf8(play.readAllStandardOutput()).contains(" clicks, "));
}

// The same trigger starts the runs while none goes and stops them while they do: F9 as the
// program comes, a combination the user has saved before the start, or `clicker --toggle`.
void TestStopCommand::startStopStartsAndStopsTheRuns_data()
{
    QTest::addColumn<QByteArray>("settings"); // kept from an earlier start
    QTest::addColumn<QStringList>("press");   // xdotool's command; none: clicker --toggle
    QTest::newRow("F9") << QByteArray() << QStringList{"key", "F9"};
    QTest::newRow("saved combination")
        << QByteArray("[keys]\nstartStop=Ctrl+Shift+S\n") << QStringList{"key", "ctrl+shift+s"};
    QTest::newRow("saved side button")
        << QByteArray("[keys]\nstartStop=mouse:forward\n") << QStringList{"click", "9"};
    QTest::newRow("clicker --toggle") << QByteArray() << QStringList();
}

void TestStopCommand::startStopStartsAndStopsTheRuns()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, press);
    const QString configDir = server->environment().value("XDG_CONFIG_HOME") + "/clicker";
    QVERIFY(QDir().mkpath(configDir));
    QFile config(configDir + "/clicker.conf");
    QVERIFY(config.open(QIODevice::WriteOnly) && config.write(settings) == settings.size());
    config.close();
    const auto startOrStop = [&] {
        if (!press.isEmpty())
            return program->xdotool(press);
        QString errors;
        return runClicker({"--toggle"}, server->environment(), &errors) == 0 && errors.isEmpty();
    };

    QVERIFY(program->start() && program->pressKeys({"Tab"}) &&
            program->addPoint({"900", "600", "0", "fast"}));
    QCOMPARE(observed->count(), 0); // no run yet
    QVERIFY(startOrStop());
    QTRY_VERIFY_WITH_TIMEOUT(observed->count() >= 100, 20000);
    QVERIFY(startOrStop());
    // `clicker --toggle` returns once the runs have stopped.
    QVERIFY(press.isEmpty() ? noLeftPressAfterMarker() : leftPressesEnd());
    QVERIFY(program->terminate());
}

void TestStopCommand::captureStartsPickingInTheWindow()
{
    QVERIFY(program->start());
    QString errors;
    QCOMPARE(runClicker({"--capture"}, server->environment(), &errors), 0);
    QCOMPARE(errors, QString());
    QTRY_VERIFY(program->windowShown(QStringLiteral("取点")));
    QVERIFY(program->xdotool({"mousemove", "--sync", "700", "500"}));
    QVERIFY(program->xdotool({"click", "1"}));
    QTRY_VERIFY(!program->windowShown(QStringLiteral("取点")));

    // The spot is in the x and y fields: Add takes it, with the delay and note as they stand.
    QVERIFY(program->xdotool({"windowfocus", "--sync", program->windowId()}));
    // From the table to x, then over y, the delay, the note, Start, Import and Clear to Add.
    QVERIFY(program->pressKeys({"Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "space"}));
    QVERIFY(program->terminate());
    QCOMPARE(program->exitFile(), QByteArray("700,500,5000,无\n"));
}

// A run's clicks would land on the overlay: the window refuses, and the command says why.
void TestStopCommand::captureIsRefusedWhileARunClicks()
{
    QVERIFY(startFastRun());
    QString errors;
    QCOMPARE(runClicker({"--capture"}, server->environment(), &errors), 1);
    QCOMPARE(errors, QStringLiteral("clicker: the running clicker cannot pick a spot: a run is "
                                    "going; stop it first\n"));
    QVERIFY(!program->windowShown(QStringLiteral("取点")));
    QCOMPARE(runClicker({"--stop"}, server->environment(), &errors), 0);
    QVERIFY(program->terminate());
}

void TestStopCommand::withNothingRunningItSaysSoAndFails_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("programEnded");
    QTest::addColumn<QString>("message");
    QTest::newRow("stop") << "--stop" << false << "clicker: no running clicker to stop\n";
    QTest::newRow("capture") << "--capture" << false
                             << "clicker: no running clicker to pick a spot in\n";
    QTest::newRow("stop once the program has ended")
        << "--stop" << true << "clicker: no running clicker to stop\n";
}

void TestStopCommand::withNothingRunningItSaysSoAndFails()
{
    QFETCH(QString, argument);
    QFETCH(bool, programEnded);
    QFETCH(QString, message);
    if (programEnded) {
        QVERIFY(program->start());
        QVERIFY(program->terminate());
    }
    QString errors;
    QCOMPARE(runClicker({argument}, server->environment(), &errors), 1);
    QCOMPARE(errors, message);
}

void TestStopCommand::anotherUserIsRefused_data()
{
    QTest::addColumn<bool>("openToAll");
    QTest::newRow("runtime directory for its user alone") << false;
    // Wrongly set up, as if anyone could enter: the program itself turns the other user away.
    QTest::newRow("runtime directory and socket open to all") << true;
}

void TestStopCommand::anotherUserIsRefused()
{
    QFETCH(bool, openToAll);
    if (geteuid() != 0)
        QSKIP("making a second user needs root");
    QString error;
    const passwd *user = testUser("clicker-other-user", &error);
    QVERIFY2(user, qPrintable(error));
    const uid_t otherUid = user->pw_uid;
    const gid_t otherGid = user->pw_gid;
    const QStringList asOther = {QStringLiteral("--reuid=%1").arg(otherUid),
                                 QStringLiteral("--regid=%1").arg(otherGid), "--clear-groups"};

    QVERIFY(startFastRun());
    QProcessEnvironment environment = server->environment();
    const QString runtimeDir = environment.value("XDG_RUNTIME_DIR");
    const QString socket = QDir(runtimeDir).filePath("clicker.socket");
    QVERIFY(QFileInfo::exists(socket));
    QTemporaryDir ownRuntimeDir;
    if (openToAll) {
        const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                       QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(runtimeDir, all));
        QVERIFY(QFile::setPermissions(socket, all));
        // The other user's own runtime directory leads to the program's socket.
        QVERIFY(chown(QFile::encodeName(ownRuntimeDir.path()).constData(), otherUid, otherGid) ==
                0);
        QVERIFY(QFile::link(socket, ownRuntimeDir.filePath("clicker.socket")));
        environment.insert("XDG_RUNTIME_DIR", ownRuntimeDir.path());
    }

    QString errors;
    const int status = runClicker({"--stop"}, environment, &errors, asOther);
    QVERIFY2(status > 0, qPrintable(errors));
    // (The toolkit may warn first, of a runtime directory not the user's own.)
    QVERIFY2(errors.contains(QRegularExpression("^clicker: ", QRegularExpression::MultilineOption)),
             qPrintable(errors));
    // Reached, and dropped unanswered.
    if (openToAll)
        QVERIFY2(errors.contains("did not answer"), qPrintable(errors));
    const int seen = observed->count();
    QTRY_VERIFY_WITH_TIMEOUT(observed->count() > seen + 100, 20000);

    // Its own user still stops it (the toolkit would not use a runtime directory open to all).
    QVERIFY(
        QFile::setPermissions(runtimeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QCOMPARE(runClicker({"--stop"}, server->environment(), &errors), 0);
    QVERIFY(noLeftPressAfterMarker());
    QVERIFY(program->terminate());
}

bool TestStopCommand::startWindowRun(ProgramDriver &window, const QString &errors, int x, int y)
{
    window.sendErrorsTo(errors);
    if (!(window.start() && window.pressKeys({"Tab"}) &&
          window.addPoint({QString::number(x), QString::number(y), "0", "fast"}) &&
          window.pressStart()))
        return false;
    return QTest::qWaitFor([&] { return pressesAt({x, y}) >= 100; }, 20000);
}

bool TestStopCommand::startPlay(QProcess &play, const QTemporaryDir &workDir, int x, int y)
{
    QFile file(workDir.filePath("points.txt"));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QByteArray::number(x) + ',' + QByteArray::number(y) + ",0,\n") <= 0)
        return false;
    file.close();
    // Its lines in English, whatever the machine's locale, as the tests read them.
    QProcessEnvironment environment = server->environment();
    environment.insert("LANGUAGE", "en_US");
    play.setProcessEnvironment(environment);
    play.start(CLICKER_PATH, {"--play", file.fileName()});
    return QTest::qWaitFor([&] { return pressesAt({x, y}) >= 100; }, 20000);
}

int TestStopCommand::pressesAt(const QPoint &position)
{
    const QVector<ObservedClicks::Press> presses = observed->presses();
    return int(std::count_if(presses.begin(), presses.end(), [&](const ObservedClicks::Press &p) {
        return p.position == position;
    }));
}

QString TestStopCommand::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Two windows in two folders and a play, each clicking at a spot of its own: the Stop key, held
// by the first window, or `clicker --stop` ends all of them, with no click after.
void TestStopCommand::everyRunOfEveryInstanceStops_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::newRow("the Stop key") << true;
    QTest::newRow("clicker --stop") << false;
}

void TestStopCommand::everyRunOfEveryInstanceStops()
{
    QFETCH(bool, byKey);
    QTemporaryDir logs;
    ProgramDriver first(*server);
    ProgramDriver second(*server);
    QProcess play;
    QVERIFY(startWindowRun(first, logs.filePath("first"), 900, 600));
    QVERIFY(startWindowRun(second, logs.filePath("second"), 1000, 650));
    QVERIFY(startPlay(play, logs, 1100, 700));
    QVERIFY2(read(logs.filePath("second")).contains("Hotkey not available: F8: "),
             qPrintable(read(logs.filePath("second"))));

    if (byKey) {
        QVERIFY(program->xdotool({"key", "F8"}));
        QVERIFY(leftPressesEnd());
    } else {
        QString errors;
        QCOMPARE(runClicker({"--stop"}, server->environment(), &errors), 0);
        QCOMPARE(errors, QString());
        // Answered once every run had stopped.
        QVERIFY(noLeftPressAfterMarker());
    }
    // The play ends as after Ctrl+C, with its line; the windows go on.
    QTRY_COMPARE_WITH_TIMEOUT(play.state(), QProcess::NotRunning, 20000);
    QCOMPARE(play.exitCode(), 0);
    QVERIFY(QString::fromUtf8(play.readAllStandardOutput()).contains(" clicks, "));
    QVERIFY(first.process().state() == QProcess::Running &&
            second.process().state() == QProcess::Running);
    QVERIFY(first.terminate());
    QVERIFY(second.terminate());
}

// The second window, whose keys the first holds, takes them and the channel once the first ends:
// `clicker --stop` stops its run, and F7 adds a point to its list.
void TestStopCommand::secondWindowTakesTheKeysAndTheChannelWhenTheFirstEnds()
{
    QTemporaryDir logs;
    ProgramDriver first(*server);
    ProgramDriver second(*server);
    first.sendErrorsTo(logs.filePath("first"));
    QVERIFY(first.start());
    QVERIFY(startWindowRun(second, logs.filePath("second"), 1000, 650));
    QVERIFY(read(logs.filePath("second")).contains("Hotkey not available: F7: "));

    QVERIFY(first.terminate());
    QTRY_VERIFY_WITH_TIMEOUT(read(logs.filePath("second")).contains("Hotkey available now: F7"),
                             20000);
    const QString said = read(logs.filePath("second"));
    QVERIFY2(said.contains("Hotkey available now: F8") &&
                 said.contains("clicker --stop、--toggle 和 --capture 现在作用于这一个"),
             qPrintable(said));

    QString errors;
    QCOMPARE(runClicker({"--stop"}, server->environment(), &errors), 0);
    QCOMPARE(errors, QString());
    QVERIFY(noLeftPressAfterMarker());
    QCOMPARE(second.savedPoints(), 1);
    QVERIFY(program->xdotool({"mousemove", "--sync", "700", "500"}));
    QVERIFY(program->xdotool({"key", "F7"}));
    QTRY_COMPARE_WITH_TIMEOUT(second.savedPoints(), 2, 20000);
    QVERIFY(second.terminate());
    QVERIFY(second.exitFile().endsWith("\n700,500,0,fast\n"));
}

// A play with no window holds the Stop key, which ends it; once it has ended, a window takes the
// key as if no play had been.
void TestStopCommand::playAloneTakesTheStopKeyAndGivesItBack()
{
    QTemporaryDir workDir;
    QProcess play;
    QVERIFY(startPlay(play, workDir, 1100, 700));
    QVERIFY(program->xdotool({"key", "F8"}));
    QVERIFY(leftPressesEnd());
    QTRY_COMPARE_WITH_TIMEOUT(play.state(), QProcess::NotRunning, 20000);
    QCOMPARE(play.exitCode(), 0);
    QVERIFY(QString::fromUtf8(play.readAllStandardError()).contains("clicker: F8 stops the play"));

    ProgramDriver window(*server);
    window.sendErrorsTo(workDir.filePath("window"));
    QVERIFY(window.start());
    QVERIFY(window.terminate());
    const QString windowSaid = read(workDir.filePath("window"));
    QVERIFY2(!windowSaid.contains("Hotkey not available") &&
                 !windowSaid.contains("另一个连点器正在运行"),
             qPrintable(windowSaid));
}

// The window that comes beside a play takes the Stop key from it, and stops the play with it.
void TestStopCommand::windowBesideAPlayTakesTheStopKeyAndStopsThePlay()
{
    QTemporaryDir workDir;
    QProcess play;
    QVERIFY(startPlay(play, workDir, 1100, 700));
    ProgramDriver window(*server);
    window.sendErrorsTo(workDir.filePath("window"));
    QVERIFY(window.start());
    QString playSaid;
    QTRY_VERIFY_WITH_TIMEOUT((playSaid += QString::fromLocal8Bit(play.readAllStandardError()))
                                 .contains("F8 goes to the clicker window"),
                             20000);
    // The window has it, whether it came before the play let go or after.
    const QString windowSaid = read(workDir.filePath("window"));
    QVERIFY2(!windowSaid.contains("Hotkey not available: F8") ||
                 windowSaid.contains("Hotkey available now: F8"),
             qPrintable(windowSaid));
    QVERIFY(program->xdotool({"key", "F8"}));
    QVERIFY(leftPressesEnd());
    QTRY_COMPARE_WITH_TIMEOUT(play.state(), QProcess::NotRunning, 20000);
    QCOMPARE(play.exitCode(), 0);
    QVERIFY(window.terminate());
}

QTEST_GUILESS_MAIN(TestStopCommand)
#include "tst_stopcommand.moc"
