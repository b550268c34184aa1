// SPDX-License-Identifier: MIT
#pragma once

#include "points/desktoplayout.h"

#include <functional>

class Mouse;
class QObject;

// The desktop layout of the screens the toolkit knows now, the primary first.
DesktopLayout desktopLayoutOfScreens();

// The monitors as `mouse` addresses them: its own view where it has one (a Wayland compositor's
// outputs), the toolkit's screens otherwise.
DesktopLayout desktopLayoutFor(Mouse &mouse);

// Calls `changed` whenever a screen comes or goes, moves, resizes or changes its scale, for as
// long as `context` lives.
void watchScreens(QObject *context, const std::function<void()> &changed);

// Whether the toolkit's windows are native Wayland ones rather than X11's (or XWayland's): then
// it knows the pointer only over the program's own windows, and X11 sees none of their input.
bool toolkitOnWayland();
