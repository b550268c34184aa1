// SPDX-License-Identifier: MIT
#pragma once

#include <set>
#include <string>

// How clicks reach the desktop on a Linux session.
enum class MouseRoute {
    XTest,               // an X server: all windows, or under a Wayland compositor only X11 ones
    VirtualPointer,      // zwlr_virtual_pointer_manager_v1 (sway, Hyprland, river, labwc, ...)
    RemoteDesktopPortal, // xdg-desktop-portal's RemoteDesktop (GNOME, KDE Plasma, ...)
    None,
};

// What the session tells about itself.
struct SessionFacts
{
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string sessionType;    // XDG_SESSION_TYPE
    std::string currentDesktop; // XDG_CURRENT_DESKTOP, a colon-separated list
    bool x11Display = false;    // an X server (XWayland under a compositor) takes clients
    bool compositorReached = false;
    std::set<std::string> globals;    // the compositor's globals, when it was reached
    bool remoteDesktopPortal = false; // the session bus offers the RemoteDesktop portal
};

struct MouseChoice
{
    MouseRoute route = MouseRoute::None;
    // XTest in a Wayland session: only XWayland windows get the clicks.
    bool x11WindowsOnly = false;
    // The Debian package whose portal backend would give this desktop a Wayland route, when
    // XTest is all there is.
    std::string portalPackage;
};

// The route for a session. Wayland routes are taken whenever WAYLAND_DISPLAY names a compositor,
// whatever the toolkit's own platform plugin is: XTest would reach XWayland windows only.
MouseChoice chooseMouseRoute(const SessionFacts &facts);

// Whether one of the desktops XDG_CURRENT_DESKTOP lists is `name` (case-insensitive).
bool sessionDesktopIs(const std::string &currentDesktop, const std::string &name);
