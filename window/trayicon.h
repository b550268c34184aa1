// SPDX-License-Identifier: MIT
#pragma once

#include "session/runcontrol.h"

#include <QObject>

class QAction;
class QSystemTrayIcon;
class QWidget;

// The program in the desktop's tray, where it has one: what the program does in its icon (idle,
// clicking or recording) and, with the runs' progress, in its tooltip; its menu, in the words of
// the window's buttons, starts and stops the runs, starts or ends recording, shows or hides the
// window and quits.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // Shows or hides `window` from the menu.
    explicit TrayIcon(QWidget *window);
    ~TrayIcon() override;

    void show(Activity activity, const QString &progress);
    QSystemTrayIcon *icon() const { return tray; }

signals:
    void startChosen();
    void stopChosen();
    void recordChosen();

private:
    QWidget *window;
    QSystemTrayIcon *tray;
    QAction *record;
    QAction *showHide;
    Activity shown = Activity::Idle;
};
