// SPDX-License-Identifier: MIT
#include "mouseroute.h"

#include "platform/waylandsession.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

bool sessionDesktopIs(const std::string &currentDesktop, const std::string &name)
{
    std::istringstream list(currentDesktop);
    for (std::string entry; std::getline(list, entry, ':');)
        if (lowered(entry) == lowered(name))
            return true;
    return false;
}

MouseChoice chooseMouseRoute(const SessionFacts &facts)
{
    const bool waylandSession = isWaylandSession(facts.waylandDisplay, facts.sessionType);
    if (!facts.waylandDisplay.empty() && facts.compositorReached) {
        // Needs no consent and no other process: the compositor itself takes the input.
        if (facts.globals.count("zwlr_virtual_pointer_manager_v1"))
            return {MouseRoute::VirtualPointer, false, {}};
        // GNOME offers nothing else; on KDE Plasma the portal asks the user once, where
        // org_kde_kwin_fake_input needs the compositor to find the installed menu entry.
        if (facts.remoteDesktopPortal)
            return {MouseRoute::RemoteDesktopPortal, false, {}};
    }
    MouseChoice choice{facts.x11Display ? MouseRoute::XTest : MouseRoute::None, waylandSession, {}};
    if (waylandSession) {
        if (sessionDesktopIs(facts.currentDesktop, "GNOME"))
            choice.portalPackage = "xdg-desktop-portal-gnome";
        else if (sessionDesktopIs(facts.currentDesktop, "KDE"))
            choice.portalPackage = "xdg-desktop-portal-kde";
    }
    return choice;
}
