// SPDX-License-Identifier: MIT
#include "trayicon.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>

namespace {

// Whether runs go or are about to.
bool runsGo(Activity activity)
{
    // Waiting for permission counts as going, so the icon is green from the press of Start on.
    return activity == Activity::Running || activity == Activity::AskingPermission;
}

// A round mark in the colour of what the program does: green clicking, red recording, grey
// otherwise.
QIcon activityIcon(Activity activity)
{
    const QColor colour = runsGo(activity)                  ? QColor(0x2e, 0x9e, 0x44)
                          : activity == Activity::Recording ? QColor(0xc8, 0x20, 0x20)
                                                            : QColor(0x80, 0x80, 0x80);
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(colour);
    // The circle spans 3 to 29, and half of the 2 wide pen adds 1 on each side. The outline thus
    // reaches from 2 to 30 and is not cut off by the 32 pixel edge.
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    return QIcon(pixmap);
}

} // namespace

// Builds the menu and shows the idle state. Start, stop and record are only passed on as signals,
// while showing the window and quitting are done here.
TrayIcon::TrayIcon(QWidget *window)
    : QObject(window), window(window), tray(new QSystemTrayIcon(this))
{
    auto *menu = new QMenu; // the tray's: it shows where the window may not
    menu->addAction(tr("启动"), this, &TrayIcon::startChosen);
    menu->addAction(tr("停止"), this, &TrayIcon::stopChosen);
    // This entry and the next get their texts from show(), which follows what the program does.
    record = menu->addAction(QString(), this, &TrayIcon::recordChosen);
    showHide = menu->addAction(QString(), this, [this] {
        this->window->setVisible(!this->window->isVisible());
        // Asked again after the toggle: a window just shown is also brought to the front and given
        // the focus.
        if (this->window->isVisible()) {
            this->window->raise();
            this->window->activateWindow();
        }
    });
    menu->addSeparator();
    menu->addAction(tr("退出"), qApp, &QCoreApplication::quit);
    // The window's shown state changes also by other ways than the menu.
    connect(menu, &QMenu::aboutToShow, this, [this] {
        showHide->setText(this->window->isVisible() ? tr("隐藏窗口") : tr("显示窗口"));
    });
    tray->setContextMenu(menu);
    // Gives the tray its icon and texts before it first appears.
    show(Activity::Idle, QString());
    tray->show();
}

TrayIcon::~TrayIcon()
{
    // The tray does not own its context menu, and the menu has no parent to delete it. The tray is
    // a child of this object and so still exists here.
    delete tray->contextMenu();
}

void TrayIcon::show(Activity activity, const QString &progress)
{
    // The icon is redrawn only when the activity changes, not at each progress text. The null test
    // lets the first call through, as `shown` already starts out as Idle.
    if (activity != shown || tray->icon().isNull())
        tray->setIcon(activityIcon(activity));
    shown = activity;
    QString state;
    switch (activity) {
    case Activity::Idle:
        state = tr("空闲");
        break;
    case Activity::AskingPermission:
        state = tr("正在请求点击权限");
        break;
    case Activity::Running:
        state = tr("正在点击");
        break;
    case Activity::Recording:
        state = tr("正在录制");
        break;
    case Activity::Picking:
        state = tr("正在取点");
        break;
    }
    // Both values go in with one arg() call, so a percent sign with a digit in the progress text
    // is not taken for a place to fill.
    tray->setToolTip(progress.isEmpty() ? tr("鼠标连点器：%1").arg(state)
                                        : tr("鼠标连点器：%1\n%2").arg(state, progress));
    // The one entry serves both ways, so its text must turn with the recording.
    record->setText(activity == Activity::Recording ? tr("停止录制") : tr("录制"));
    showHide->setText(window->isVisible() ? tr("隐藏窗口") : tr("显示窗口"));
}
