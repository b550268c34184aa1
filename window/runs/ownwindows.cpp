// SPDX-License-Identifier: MIT
#include "ownwindows.h"

#include "platform/windowstack.h"
#include "session/clicksession.h"
#include "session/desktopscreens.h"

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
    session.runner().setOwnWindows({}, nullptr);
    session.runner().setPointerOverOwnWindow(false);
}

void OwnWindows::tellWhatCoversThem(std::unique_ptr<WindowStack> windowStack)
{
    stack = std::move(windowStack);
    publish();
}

void OwnWindows::publish()
{
    // A native Wayland window knows neither where it is nor what covers it: there only the
    // pointer's coming and going over it tells.
    if (toolkitOnWayland())
        return;
    const DesktopLayout &desktop = session.desktop();
    QVector<ClickRunner::OwnWindow> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        const QRect frame = window->frameGeometry();
        windows.append(
            {QRect(desktop.devicePixel(frame.topLeft()), desktop.devicePixel(frame.bottomRight())),
             std::uint64_t(window->winId())});
    }
    session.runner().setOwnWindows(windows, stack.get());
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
