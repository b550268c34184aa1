// SPDX-License-Identifier: MIT
#include "platform/clickrecorder.h"
#include "platform/desktop.h"
#include "platform/hotkeys.h"
#include "platform/mouse.h"
#include "platform/pointermotion.h"
#include "platform/terminationsignals.h"
#include "window/widget.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    std::string displayError;
    if (!desktopAvailable(displayError)) {
        std::fprintf(stderr, "%s\n", displayError.c_str());
        return 2;
    }
    // The window draws without OpenGL; without this the X11 platform plugin loads the system's
    // GL stack at start-up (with Mesa's software renderer, some 50 MB and a tenth of a second).
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // A Wayland session without XWayland: the toolkit's own default would be X11.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland");
    QApplication application(argc, argv);

    std::string mouseError;
    const std::unique_ptr<Mouse> mouse = createSystemMouse(mouseError);
    if (!mouse) {
        std::fprintf(stderr, "Cannot send mouse input: %s\n", mouseError.c_str());
        return 1;
    }
    quitOnTerminationSignals();

    Widget window(*mouse);
    window.setClickRecorder(recordClicks);
    std::vector<std::string> unavailable;
    // Declared after the window, as the motion watch below: they end, and nothing more can
    // arrive from them, before the window goes.
    const std::unique_ptr<HotkeyListener> hotkeys = listenForHotkeys(
        [&window](Hotkey key) {
            QMetaObject::invokeMethod(
                &window, [&window, key] { window.hotkeyPressed(key); }, Qt::QueuedConnection);
        },
        unavailable);
    QStringList unavailableKeys;
    for (const std::string &reason : unavailable) {
        std::fprintf(stderr, "Hotkey not available: %s\n", reason.c_str());
        unavailableKeys.append(QString::fromStdString(reason));
    }
    window.showHotkeys(unavailableKeys);
    // The X11 watch sees no motion over native Wayland windows, the program's own included: there
    // the read-out polls while the pointer is over the window.
    const bool nativeWayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    const std::unique_ptr<PointerMotionWatch> motion =
        nativeWayland ? nullptr : watchPointerMotion([&window] { window.pointerMoved(); });
    if (motion)
        window.followPointerMotion();

    window.show();
    return application.exec();
}
