// SPDX-License-Identifier: MIT
#include "runstarter.h"

#include "desktopscreens.h"
#include "platform/mouse.h"
#include "run/clickrunner.h"

#include <QLabel>
#include <QPointer>

#include <utility>

// Queues starts while the mouse's permission is pending and hands them to the runner once it is
// granted. The first queued start opens the request and later ones only join the list. The answer
// takes the list over, clears it, and either begins the runs or shows the reason for the denial.
RunStarter::RunStarter(Mouse &mouse, ClickRunner &runner, QLabel *status, QObject *parent)
    : QObject(parent), mouse(mouse), runner(runner), status(status)
{
    show(QString::fromStdString(mouse.notice()));
}

void RunStarter::start(const RunOptions &options)
{
    if (mouse.prepared() && !asking) {
        beginRuns({options});
        return;
    }
    waitingRuns.append(options);
    if (asking)
        return;
    // Set before prepare(), which may answer within the call.
    asking = true;
    show(tr("正在请求点击权限，请在系统弹出的对话框中允许……"));
    // The mouse outlives the window; this may not.
    QPointer<RunStarter> self(this);
    mouse.prepare([self](bool granted, const std::string &why) {
        if (!self)
            return;
        self->asking = false;
        // Emptied whatever the answer is, so denied starts do not return with the next request.
        const QList<RunOptions> runs = std::exchange(self->waitingRuns, {});
        if (!granted) {
            self->show(
                tr("未获得点击权限：%1。再按“启动”可重新请求。").arg(QString::fromStdString(why)));
            return;
        }
        self->show(QString());
        self->beginRuns(runs);
    });
}

// Leaves the request open; if its answer then finds no runs, beginRuns returns without touching
// the desktop layout or emitting runsBegun.
void RunStarter::cancel()
{
    waitingRuns.clear();
}

void RunStarter::beginRuns(const QList<RunOptions> &runs)
{
    if (runs.isEmpty())
        return;
    // A compositor's outputs can change without the toolkit noticing: take them as they are.
    runner.setDesktopLayout(desktopLayoutFor(mouse));
    for (const RunOptions &options : runs)
        runner.start(options);
    emit runsBegun();
}

void RunStarter::show(const QString &text)
{
    status->setText(text);
    status->setVisible(!text.isEmpty());
}
