// SPDX-License-Identifier: MIT
#include "ownwindows.h"

#include "session/clicksession.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

OwnWindows::OwnWindows(ClickSession &session, QObject *parent) : QObject(parent), session(session)
{
    // Every window of the program's, the dialogs, menus and message boxes included: whichever
    // has a control a click would set off.
    qApp->installEventFilter(this);
    publish();
}

OwnWindows::~OwnWindows()
{
    session.runner().setOwnWindows({});
    session.runner().setPointerOverOwnWindow(false);
}

void OwnWindows::publish()
{
    const DesktopLayout &desktop = session.desktop();
    QVector<QRect> areas;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const QRect frame = window->frameGeometry();
        areas.append(
            QRect(desktop.devicePixel(frame.topLeft()), desktop.devicePixel(frame.bottomRight())));
    }
    session.runner().setOwnWindows(areas);
}

bool OwnWindows::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            publish();
        break;
    case QEvent::Enter:
    case QEvent::Leave:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            session.runner().setPointerOverOwnWindow(event->type() == QEvent::Enter);
        break;
    default:
        break;
    }
    return false;
}
