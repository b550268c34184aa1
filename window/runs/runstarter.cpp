// SPDX-License-Identifier: MIT
#include "runstarter.h"

#include "activity.h"
#include "platform/mouse.h"
#include "session/clicksession.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <utility>

// Holds back starts until the mouse is prepared, then hands them to the session's runner together.
// A start either begins at once or joins the waiting list, and one permission request serves the
// whole list. Its answer empties the list and passes it on to begin, where the activity may still
// refuse. Refusals, denials and lost input all end up in the status label.
RunStarter::RunStarter(ClickSession &session, ActivityState &activity, QLabel *status,
                       QObject *parent)
    : QObject(parent), session(session), activity(activity), status(status)
{
    show(QString::fromStdString(session.mouse().notice()));
}

void RunStarter::start(const RunOptions &options)
{
    Mouse &mouse = session.mouse();
    if (mouse.prepared() && !asking) {
        beginRuns({options});
        return;
    }
    waiting.append(options);
    // Begun for each waiting press, also when a request is already open, since cancel() may have
    // ended it meanwhile.
    activity.begin(Activity::AskingPermission);
    if (asking)
        return;
    // Set before prepare(), so that an answer given within that call finds it set and clears it.
    asking = true;
    show(tr("正在请求点击权限，请在系统弹出的对话框中允许……"));
    // The mouse outlives the window; this may not.
    QPointer<RunStarter> self(this);
    mouse.prepare([self](bool granted, const std::string &why) {
        if (!self)
            return;
        self->asking = false;
        // Ended before beginRuns, so that the activity judges the start without the asking still
        // counted.
        self->activity.end(Activity::AskingPermission);
        const QList<RunOptions> runs = std::exchange(self->waiting, {});
        if (!granted) {
            self->show(
                tr("未获得点击权限：%1。再按“启动”可重新请求。").arg(QString::fromStdString(why)));
            return;
        }
        self->show(QString());
        self->beginRuns(runs);
    });
}

// The request itself stays open and `asking` stays set: a later start joins it, and an answer that
// finds the list empty begins nothing.
void RunStarter::cancel()
{
    waiting.clear();
    activity.end(Activity::AskingPermission);
}

void RunStarter::beginRuns(const QList<RunOptions> &runs)
{
    if (runs.isEmpty())
        return;
    if (const QString refusal = activity.refusal(ActivityState::Request::Start);
        !refusal.isEmpty()) {
        show(refusal);
        return;
    }
    // A compositor's outputs can change without the toolkit noticing: take them as they are.
    session.refreshDesktop();
    // Told on the run's thread; shown on this one, if the window is still there.
    QPointer<RunStarter> self(this);
    const auto ended = [self](const RunSummary &summary) {
        if (summary.inputLost.empty())
            return;
        const QString why = QString::fromStdString(summary.inputLost);
        // Posted to qApp because this object may be gone by then; `self` is tested only when the
        // queued call runs.
        QMetaObject::invokeMethod(
            qApp,
            [self, why] {
                if (self)
                    self->show(tr("点击已停止：%1。再按“启动”可重新请求。").arg(why));
            },
            Qt::QueuedConnection);
    };
    for (const RunOptions &options : runs)
        session.runner().start(options, ended);
    emit runsBegun();
}

void RunStarter::show(const QString &text)
{
    status->setText(text);
    status->setVisible(!text.isEmpty());
}
