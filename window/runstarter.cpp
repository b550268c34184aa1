// SPDX-License-Identifier: MIT
#include "runstarter.h"

#include "desktopscreens.h"
#include "platform/mouse.h"
#include "run/clickrunner.h"

#include <QLabel>
#include <QPointer>

#include <utility>

RunStarter::RunStarter(Mouse &mouse, ClickRunner &runner, QLabel *status, QObject *parent)
    : QObject(parent), mouse(mouse), runner(runner), status(status)
{
    show(QString::fromStdString(mouse.notice()));
}

void RunStarter::start()
{
    if (mouse.prepared() && !asking) {
        beginRuns(1);
        return;
    }
    ++waiting;
    if (asking)
        return;
    asking = true;
    show(QStringLiteral("正在请求点击权限，请在系统弹出的对话框中允许……"));
    // The mouse outlives the window; this may not.
    QPointer<RunStarter> self(this);
    mouse.prepare([self](bool granted, const std::string &why) {
        if (!self)
            return;
        self->asking = false;
        const int runs = std::exchange(self->waiting, 0);
        if (!granted) {
            self->show(QStringLiteral("未获得点击权限：%1。再按“启动”可重新请求。")
                           .arg(QString::fromStdString(why)));
            return;
        }
        self->show(QString());
        self->beginRuns(runs);
    });
}

void RunStarter::cancel()
{
    waiting = 0;
}

void RunStarter::beginRuns(int count)
{
    // A compositor's outputs can change without the toolkit noticing: take them as they are.
    if (count > 0)
        runner.setDesktopLayout(desktopLayoutFor(mouse));
    for (int i = 0; i < count; ++i)
        runner.start();
}

void RunStarter::show(const QString &text)
{
    status->setText(text);
    status->setVisible(!text.isEmpty());
}
