// SPDX-License-Identifier: MIT
#include "desktopscreens.h"

#include "platform/mouse.h"

#include <QGuiApplication>
#include <QScreen>

// Builds a desktop layout from the mouse's own view or, where it gives none, from Qt's screens,
// and reports changes to those screens. The screen functions work through QGuiApplication, so one
// must exist before they are called.
DesktopLayout desktopLayoutOfScreens()
{
    QList<QScreen *> screens = QGuiApplication::screens();
    if (QScreen *primary = QGuiApplication::primaryScreen()) {
        screens.removeOne(primary);
        screens.prepend(primary);
    }
    QVector<DesktopLayout::Monitor> monitors;
    for (const QScreen *screen : screens)
        monitors.append({screen->geometry(), screen->devicePixelRatio()});
    return DesktopLayout(monitors);
}

DesktopLayout desktopLayoutFor(Mouse &mouse)
{
    // The shared pointer keeps the layout alive while it is copied into the result.
    if (std::shared_ptr<const DesktopLayout> own = mouse.desktopLayout())
        return *own;
    return desktopLayoutOfScreens();
}

void watchScreens(QObject *context, const std::function<void()> &changed)
{
    // Captures by value, since the copy held by the screenAdded connection is used long after this
    // function has returned.
    const auto watch = [context, changed](QScreen *screen) {
        QObject::connect(screen, &QScreen::geometryChanged, context, changed);
        QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, context, changed);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    QObject::connect(qApp, &QGuiApplication::screenAdded, context, [watch, changed](QScreen *s) {
        // Watched before the report, so that later moves and scale changes of the new screen are
        // noticed too.
        watch(s);
        changed();
    });
    QObject::connect(qApp, &QGuiApplication::screenRemoved, context, changed);
    QObject::connect(qApp, &QGuiApplication::primaryScreenChanged, context, changed);
}

bool toolkitOnWayland()
{
    // A prefix match, so that variants such as "wayland-egl" count as well.
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
