// SPDX-License-Identifier: MIT
#include "mouseroute.h"
#include "platform/mouse.h"
#include "portalmouse.h"
#include "waylandconnection.h"
#include "waylandmice.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

// Picks how clicks reach the desktop and creates the matching mouse. createSystemMouse() gathers
// facts from the environment, the Wayland compositor and the portal; chooseMouseRoute() turns them
// into a route, and the switch builds the mouse for it. Where XTest would reach X11 windows alone,
// x11OnlyNotice() words the notice passed along. An unset environment variable counts as an empty
// one.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

std::string x11OnlyNotice(const MouseChoice &choice)
{
    const QString notice = QCoreApplication::translate(
        "SystemMouse",
        "这是 Wayland 桌面，但它没有提供本程序可用的输入接口（虚拟指针或远程桌面门户），"
        "所以点击只能到达 X11（XWayland）窗口，原生 Wayland 窗口收不到。");
    const QString remedy =
        choice.portalPackage.empty()
            ? QCoreApplication::translate(
                  "SystemMouse",
                  "要点击所有窗口，请安装 xdg-desktop-portal 及本桌面的门户后端，或改用 X11 会话。")
            : QCoreApplication::translate(
                  "SystemMouse",
                  "要点击所有窗口，请安装 xdg-desktop-portal 和 %1，或改用 X11 会话。")
                  .arg(QString::fromStdString(choice.portalPackage));
    return (notice + remedy).toStdString();
}

} // namespace

std::unique_ptr<Mouse> createSystemMouse(std::string &error)
{
    SessionFacts facts;
    facts.waylandDisplay = environment("WAYLAND_DISPLAY");
    facts.sessionType = environment("XDG_SESSION_TYPE");
    facts.currentDesktop = environment("XDG_CURRENT_DESKTOP");
    facts.x11Display = !environment("DISPLAY").empty();

    // Outlives the questions below because the virtual pointer takes over this same connection. It
    // stays null when WAYLAND_DISPLAY is empty.
    std::unique_ptr<WaylandConnection> compositor;
    if (!facts.waylandDisplay.empty()) {
        compositor = std::make_unique<WaylandConnection>();
        facts.compositorReached = compositor->connected();
        if (facts.compositorReached)
            facts.globals = compositor->interfaces();
        // Asking for the portal may wait for services to start, so it is skipped when the
        // compositor itself offers a virtual pointer.
        if (facts.compositorReached && !facts.globals.count("zwlr_virtual_pointer_manager_v1"))
            facts.remoteDesktopPortal = remoteDesktopPortalOffered();
    }

    const MouseChoice choice = chooseMouseRoute(facts);
    switch (choice.route) {
    case MouseRoute::VirtualPointer:
        return createVirtualPointerMouse(std::move(compositor), error);
    case MouseRoute::RemoteDesktopPortal:
        return createPortalMouse(error);
    case MouseRoute::XTest:
        return createXTestMouse(error, choice.x11WindowsOnly ? x11OnlyNotice(choice) : "");
    case MouseRoute::None:
        break;
    }
    // The null test comes first, as there may have been no compositor to try. A failed connection
    // gives its own error, which tells more than the general text.
    error = compositor && !compositor->connected()
                ? compositor->error()
                : "neither a Wayland compositor with a way in for input nor an X display";
    return nullptr;
}
