// SPDX-License-Identifier: MIT
#include "clicksession.h"

#include "desktopscreens.h"

// Ties the mouse, point list, runner and run control together for one session. The monitors are
// read once at construction and again on each screen change, and every reading is passed on to the
// runner.
ClickSession::ClickSession(Mouse &mouse, QObject *parent)
    : QObject(parent), systemMouse(mouse), clickRunner(pointList, mouse), runControl(*this)
{
    refreshDesktop();
    watchScreens(this, [this] { refreshDesktop(); });
}

ClickSession::~ClickSession()
{
    clickRunner.stop();
}

void ClickSession::refreshDesktop()
{
    layout = desktopLayoutFor(systemMouse);
    clickRunner.setDesktopLayout(layout);
}
