// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Whether the session is a Wayland one, given WAYLAND_DISPLAY and XDG_SESSION_TYPE: then X11
// (Xwayland) sees only the input of X programs' windows.
bool isWaylandSession(const std::string &waylandDisplay, const std::string &sessionType);
// The same for this process's environment.
bool isWaylandSession();
