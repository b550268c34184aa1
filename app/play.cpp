// SPDX-License-Identifier: MIT
#include "play.h"

#include "instancegroup.h"
#include "platform/handmotion.h"
#include "platform/mouse.h"
#include "platform/terminationsignals.h"
#include "playstopkey.h"
#include "pointfile/pointfile.h"
#include "session/clicksession.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

std::atomic<ClickRunner *> playing{nullptr};

// In the signal handler: the run makes no further click, even before the event loop hears of
// the signal. Only an atomic increment, which a signal handler may do.
void stopPlaying()
{
    if (ClickRunner *runner = playing.load())
        runner->stopFromSignalHandler();
}

// One line on stderr.
void tell(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

QString counted(long long count, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

} // namespace

QString playSummary(const RunSummary &summary, bool varied)
{
    const double seconds = std::chrono::duration<double>(summary.time).count();
    QString line = counted(summary.clicks, "click", "clicks") + ", " +
                   counted(summary.rounds, "round", "rounds") + ", " +
                   QString::number(seconds, 'f', 3) + " s";
    if (varied)
        line += QStringLiteral(", seed %1").arg(summary.seed);
    return line;
}

int play(const QString &path, const RunOptions &options, const HotkeyTrigger &stopKey)
{
    QRect screen;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        screen = primary->geometry();
    QString error;
    const std::optional<PointFile::Contents> contents =
        PointFile::readContents(path, screen, &error);
    if (!contents) {
        tell(QCoreApplication::translate("CommandLine", "clicker：无法读取 %1：%2")
                 .arg(QDir::toNativeSeparators(path), error));
        return 1;
    }
    // A line that holds no point would click where its zeros are: nothing is played.
    if (!contents->isPointFile()) {
        tell(QCoreApplication::translate(
                 "CommandLine", "clicker：%1 不是点文件：没有一行含有四个字段 x,y,延时,备注")
                 .arg(QDir::toNativeSeparators(path)));
        return 1;
    }
    if (contents->faultyLineCount > 0) {
        const PointFile::Line &first = contents->faultyLines.first();
        tell(QCoreApplication::translate("CommandLine",
                                         "clicker：无法重放 %1：第 %2 行不是点（%3）：x、y 或延时"
                                         "不是整数，或者不足四个字段")
                 .arg(QDir::toNativeSeparators(path), QString::number(first.number), first.text));
        return 1;
    }
    const QVector<ClickPoint> &points = contents->points;
    if (points.isEmpty()) {
        tell(QCoreApplication::translate("CommandLine", "clicker：%1 中没有点")
                 .arg(QDir::toNativeSeparators(path)));
        std::printf("%s\n", qPrintable(playSummary({}, false)));
        return 0;
    }
    std::string mouseError;
    const std::unique_ptr<Mouse> mouse = createSystemMouse(mouseError);
    if (!mouse) {
        tell(QCoreApplication::translate("CommandLine", "clicker：无法发送鼠标输入：%1")
                 .arg(QString::fromStdString(mouseError)));
        return 1;
    }

    std::mutex mutex;
    RunSummary summary;
    bool refused = false;
    {
        ClickSession session(*mouse);
        session.list().append(points);
        RunControl &control = session.control();
        playing = &session.runner();
        quitOnTerminationSignals(stopPlaying);
        // `clicker --stop` and the Stop key end the play as Ctrl+C does, the run stopped before
        // it is answered; so does `clicker --toggle`, as a play's run always goes.
        InstanceGroup *group = nullptr;
        const auto stop = [&control, &group] {
            control.stopAll();
            group->afterStopsAnswered([] { QCoreApplication::quit(); });
        };
        PlayStopKey stopKeyHeld(stopKey, [&group, &stop] {
            QMetaObject::invokeMethod(
                group,
                [&group, &stop] {
                    group->stopOthers();
                    stop();
                },
                Qt::QueuedConnection);
        });
        InstanceGroup instances(InstanceGroup::Kind::Play,
                                {stop, stop,
                                 [] { return QStringLiteral("it plays without a window"); },
                                 [&stopKeyHeld](bool letGo) {
                                     if (letGo)
                                         stopKeyHeld.giveToWindow();
                                     else
                                         stopKeyHeld.take(false);
                                 }});
        group = &instances;
        // Alone, the play takes the Stop key; beside a window, the window takes it.
        if (instances.leads())
            stopKeyHeld.take(true);
        // A hand on the mouse ends the play as `clicker --stop` does. On the watch's thread the
        // runner stops there and then, so no click comes after; the rest follows on this one.
        std::atomic<bool> movedByHand{false};
        std::unique_ptr<HandMotionWatch> hand;
        if (options.stopOnMove) {
            std::string why;
            hand = watchHandMotion(
                [&session, &stop, &movedByHand] {
                    session.runner().stop();
                    movedByHand = true;
                    QMetaObject::invokeMethod(qApp, stop, Qt::QueuedConnection);
                },
                why);
            if (!hand) {
                tell(QCoreApplication::translate("CommandLine",
                                                 "clicker：无法在亲手移动鼠标时停止：%1")
                         .arg(QString::fromStdString(why)));
                playing = nullptr;
                return 1;
            }
        }
        if (const std::string notice = mouse->notice(); !notice.empty())
            std::fprintf(stderr, "clicker: %s\n", notice.c_str());
        // A desktop portal asks the user first; the answer comes through the event loop.
        QObject::connect(&control, &RunControl::permissionRefused, [&](const QString &why) {
            tell(QCoreApplication::translate("CommandLine", "clicker：无法点击：%1").arg(why));
            refused = true;
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        });
        control.start(options, [&](const RunSummary &ended) {
            {
                std::lock_guard lock(mutex);
                summary = ended;
            }
            QMetaObject::invokeMethod(
                qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        });
        QCoreApplication::exec();
        // A signal ended the event loop; this wakes a run that is waiting.
        control.stopAll();
        hand.reset();
        // Before the other instances hear of the end, for another to take the key.
        stopKeyHeld.release();
        playing = nullptr;
        if (movedByHand)
            tell(QCoreApplication::translate("CommandLine", "clicker：已停止：鼠标被亲手移动了"));
    } // the run has ended and told its summary
    if (refused)
        return 1;
    std::lock_guard lock(mutex);
    std::printf("%s\n", qPrintable(playSummary(summary, options.varies())));
    std::fflush(stdout);
    return 0;
}
