// SPDX-License-Identifier: MIT
#include "realdesktop.h"

#include <QtTest>

// The program on the real GNOME and KDE Plasma desktops, headless with two monitors, through
// their own RemoteDesktop and GlobalShortcuts portals: every click lands, in order, on its pixel
// of every monitor, as windows on the monitors see the presses. The desktop is the one
// CLICKER_DESKTOP names (gnome or kde); each test runs on it.
class TestRealDesktops : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void playedClicksLandInOrderOnEveryMonitor();
    void theWindowsStartClicksAndTheStopCommandEndsThem();
    void stopAndCaptureTypedOnTheKeyboard();
    void refusedConsentIsExplainedAndNothingClicked();

private:
    // The desktop's consent dialog, where it shows one (GNOME, for every new session), answered.
    bool consent(const QString &answer);
    // Corners and inner points of every monitor.
    QVector<QPoint> spots() const;
    // Where the window shows: no point the window covers is clicked there.
    QVector<QPoint> spotsBesideTheWindow() const;
    // The first press since `from` that is not the next of `round`'s points, taken over and over;
    // empty when there is none.
    QString missSince(int from, const QVector<QPoint> &round);

    QString kind;
    std::unique_ptr<RealDesktop> desktop;
};

namespace {

QStringList pointLines(const QVector<QPoint> &points, int delayMs)
{
    QStringList lines;
    for (const QPoint point : points)
        lines.append(QStringLiteral("%1,%2,%3,").arg(point.x()).arg(point.y()).arg(delayMs));
    return lines;
}

QString text(QPoint point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

// evdev key codes
constexpr int keyEscape = 1;
constexpr int keyF7 = 65;
constexpr int keyF8 = 66;

} // namespace

void TestRealDesktops::initTestCase()
{
    kind = qEnvironmentVariable("CLICKER_DESKTOP", "gnome");
    desktop = std::make_unique<RealDesktop>(kind);
    if (!desktop->installed())
        QSKIP("the desktop, its portal or PipeWire is not installed (scripts/install-deps.sh)");
    QString error;
    QVERIFY2(desktop->start(&error), qPrintable(error));
    QCOMPARE(desktop->monitors().size(), 2);
}

void TestRealDesktops::cleanupTestCase()
{
    desktop.reset();
}

bool TestRealDesktops::consent(const QString &answer)
{
    if (kind != "gnome")
        return true; // KDE Plasma asks nothing of a program outside a sandbox
    QString error;
    // The harness answers the dialog as it comes: asked before the program shows it.
    if (desktop->command("consent " + answer, &error))
        return true;
    qWarning() << error;
    return false;
}

QVector<QPoint> TestRealDesktops::spots() const
{
    QVector<QPoint> points;
    for (const QRect &area : desktop->monitors())
        points << area.topLeft() << area.topRight() << area.bottomLeft() << area.bottomRight()
               << area.center() << area.topLeft() + QPoint(area.width() / 3, area.height() / 4)
               << area.topLeft() + QPoint(area.width() * 3 / 4, area.height() * 2 / 3);
    return points;
}

QVector<QPoint> TestRealDesktops::spotsBesideTheWindow() const
{
    // The desktops place a new window at the top left of a monitor, or in its middle.
    QVector<QPoint> points;
    for (const QRect &area : desktop->monitors())
        points << area.topRight() << area.bottomRight()
               << area.topLeft() + QPoint(area.width() - 9, area.height() * 3 / 4);
    return points;
}

QString TestRealDesktops::missSince(int from, const QVector<QPoint> &round)
{
    const QVector<QPoint> landed = desktop->presses().mid(from);
    for (int i = 0; i < landed.size(); ++i)
        if (landed[i] != round[i % round.size()])
            return QStringLiteral("click %1 landed at %2, not %3")
                .arg(i + 1)
                .arg(text(landed[i]), text(round[i % round.size()]));
    return {};
}

// Over a thousand clicks with no delay, through each call's answer: the desktop's portal makes
// calls sent back to back in any order, and KDE Plasma 5.27 places a stream's motion by the last
// output it started streaming.
void TestRealDesktops::playedClicksLandInOrderOnEveryMonitor()
{
    const QVector<QPoint> round = spots();
    const int rounds = (1000 + round.size() - 1) / round.size();
    const QString file = desktop->writeFile("spots.txt", pointLines(round, 0));
    QVERIFY(consent("allow"));
    const int before = desktop->presses().size();
    QByteArray output, errors;
    const int status = desktop->runProgram({"--play", file, "--rounds", QString::number(rounds)},
                                           &output, &errors);
    QVERIFY2(status == 0, qPrintable(QStringLiteral("exit status %1: %2")
                                         .arg(status)
                                         .arg(QString::fromLocal8Bit(output + errors))));
    QVERIFY2(output.contains(QByteArray::number(rounds * round.size())), output + errors);
    // The presses come to the windows after the clicks have been made.
    const auto landed = [&] { return desktop->presses().size() - before; };
    const bool allCame = QTest::qWaitFor([&] { return landed() >= rounds * round.size(); }, 60000);
    QCOMPARE(missSince(before, round), QString());
    QVERIFY2(
        allCame,
        qPrintable(
            QStringLiteral("%1 presses for %2 clicks").arg(landed()).arg(rounds * round.size())));
    QCOMPARE(landed(), rounds * round.size());
}

void TestRealDesktops::theWindowsStartClicksAndTheStopCommandEndsThem()
{
    const QVector<QPoint> round = spotsBesideTheWindow();
    const QString file = desktop->writeFile("window.txt", pointLines(round, 10));
    const int before = desktop->presses().size();
    QProcess *window = desktop->startProgram({"--lang", "zh", file});
    QVERIFY(consent("allow"));
    QString error;
    QVERIFY2(desktop->command("press 启动", &error), qPrintable(error));
    const bool clicked = QTest::qWaitFor(
        [&] { return desktop->presses().size() - before >= 3 * round.size(); }, 60000);
    QVERIFY2(clicked, qPrintable(QStringLiteral("%1 presses; the window said: %2")
                                     .arg(desktop->presses().size() - before)
                                     .arg(QString::fromLocal8Bit(window->readAllStandardError()))));
    QByteArray output;
    QCOMPARE(desktop->runProgram({"--stop"}, &output), 0);
    QCOMPARE(missSince(before, round), QString());
    QVERIFY2(desktop->command("label-starts 已停止", &error), qPrintable(error));

    // The permission lasts while the program runs: the next Start clicks with no dialog.
    const int again = desktop->presses().size();
    QVERIFY2(desktop->command("press 启动", &error), qPrintable(error));
    QVERIFY(QTest::qWaitFor([&] { return desktop->presses().size() - again >= 3 * round.size(); },
                            60000));
    QCOMPARE(desktop->runProgram({"--stop"}, &output), 0);
    for (const QPoint landed : desktop->presses().mid(again))
        QVERIFY2(round.contains(landed), qPrintable(text(landed)));
    window->terminate();
    QVERIFY(window->waitForFinished(30000));
}

// KDE Plasma binds Stop and Capture for the program; GNOME 43 has no global shortcuts, and the
// program says how to stop there instead.
void TestRealDesktops::stopAndCaptureTypedOnTheKeyboard()
{
    const QVector<QPoint> round = spotsBesideTheWindow();
    const QString file = desktop->writeFile("keys.txt", pointLines(round, 10));
    QProcess *window = desktop->startProgram({"--lang", "zh", file});
    QString error;
    if (kind == "gnome") {
        // What the Stop button's tooltip says, also on standard error once the desktop answered.
        QByteArray told;
        const bool answered = QTest::qWaitFor(
            [&] {
                told += window->readAllStandardError();
                return told.contains("Hotkey not available: F8: ") &&
                       told.indexOf('\n', told.indexOf("F8: ")) > 0;
            },
            60000);
        QVERIFY2(answered, told);
        // In the window's language, as the window was asked to speak.
        QVERIFY2(told.contains(QStringLiteral("运行 `clicker --stop` 的快捷键").toUtf8()), told);
        window->terminate();
        QVERIFY(window->waitForFinished(30000));
        return;
    }
    const int before = desktop->presses().size();
    QVERIFY2(desktop->command("press 启动", &error), qPrintable(error));
    QVERIFY(QTest::qWaitFor([&] { return desktop->presses().size() - before >= 2 * round.size(); },
                            60000));
    QVERIFY2(desktop->command(QStringLiteral("keys %1").arg(keyF8), &error), qPrintable(error));
    QVERIFY2(desktop->command("label-starts 已停止", &error), qPrintable(error));
    // The order is the other tests': here, right after another program's session ended, KDE
    // Plasma 5.27 may drop a new session's first clicks.
    for (const QPoint landed : desktop->presses().mid(before))
        QVERIFY2(round.contains(landed), qPrintable(text(landed)));

    // Capture opens the pick overlay, which Escape closes.
    QVERIFY2(desktop->command(QStringLiteral("keys %1").arg(keyF7), &error), qPrintable(error));
    QVERIFY2(desktop->command("window-shown 取点", &error), qPrintable(error));
    QVERIFY2(desktop->command(QStringLiteral("keys %1").arg(keyEscape), &error), qPrintable(error));
    window->terminate();
    QVERIFY(window->waitForFinished(30000));
}

void TestRealDesktops::refusedConsentIsExplainedAndNothingClicked()
{
    if (kind != "gnome")
        QSKIP("KDE Plasma asks nothing of a program outside a sandbox");
    const QString file = desktop->writeFile("refused.txt", pointLines(spotsBesideTheWindow(), 0));
    const int before = desktop->presses().size();
    QProcess *window = desktop->startProgram({"--lang", "zh", file});
    QVERIFY(consent("refuse"));
    QString error;
    QVERIFY2(desktop->command("press 启动", &error), qPrintable(error));
    QVERIFY2(desktop->command("label-starts 未获得点击权限", &error), qPrintable(error));
    QCOMPARE(desktop->presses().size(), before);
    window->terminate();
    QVERIFY(window->waitForFinished(30000));
}

QTEST_GUILESS_MAIN(TestRealDesktops)
#include "tst_realdesktops.moc"
