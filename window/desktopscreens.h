#pragma once

#include "points/desktoplayout.h"

#include <functional>

class QObject;

// The desktop layout of the screens the toolkit knows now, the primary first.
DesktopLayout desktopLayoutOfScreens();

// Calls `changed` whenever a screen comes or goes, moves, resizes or changes its scale, for as
// long as `context` lives.
void watchScreens(QObject *context, const std::function<void()> &changed);
