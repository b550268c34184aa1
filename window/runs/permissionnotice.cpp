// SPDX-License-Identifier: MIT
#include "permissionnotice.h"

#include "platform/mouse.h"
#include "session/runcontrol.h"

#include <QLabel>

// Keeps one label in step with the permission request: the mouse's notice is shown at
// construction, then each signal of the control replaces whatever text was there. The label is
// used, not owned.
PermissionNotice::PermissionNotice(RunControl &control, const Mouse &mouse, QLabel *line,
                                   QObject *parent)
    : QObject(parent), line(line)
{
    show(QString::fromStdString(mouse.notice()));
    connect(&control, &RunControl::askingPermission, this,
            [this] { show(tr("正在请求点击权限，请在系统弹出的对话框中允许……")); });
    connect(&control, &RunControl::permissionRefused, this, [this](const QString &why) {
        show(tr("未获得点击权限：%1。再按“启动”可重新请求。").arg(why));
    });
    // Empty text hides the line, so the mouse's first notice goes too once runs begin.
    connect(&control, &RunControl::runsBegun, this, [this] { show(QString()); });
}

void PermissionNotice::show(const QString &text)
{
    line->setText(text);
    line->setVisible(!text.isEmpty());
}
