// SPDX-License-Identifier: MIT
#pragma once

#include "points/desktoplayout.h"
#include "points/pointlist.h"
#include "run/clickrunner.h"
#include "runcontrol.h"

#include <QObject>

class Mouse;

// What a click run needs, the same for the window and for a play without one: the mouse, the
// point list, the runner that replays the list through the mouse, the one owner of the runs, and
// the monitors as the mouse addresses them, kept current as screens come, go and change. Needs a
// QGuiApplication.
class ClickSession : public QObject
{
    Q_OBJECT

public:
    explicit ClickSession(Mouse &mouse, QObject *parent = nullptr);
    // Stops every run before the list goes.
    ~ClickSession() override;

    Mouse &mouse() const { return systemMouse; }
    PointList &list() { return pointList; }
    ClickRunner &runner() { return clickRunner; }
    // What starts and stops the runs: everything but the runner's own tests goes through it.
    RunControl &control() { return runControl; }
    const DesktopLayout &desktop() const { return layout; }

    // Reads the monitors again: a compositor's outputs can change without the toolkit noticing.
    void refreshDesktop();

private:
    Mouse &systemMouse;
    PointList pointList;
    ClickRunner clickRunner; // after the list: runs end before the list goes
    DesktopLayout layout;
    RunControl runControl;
};
