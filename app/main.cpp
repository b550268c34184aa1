// SPDX-License-Identifier: MIT
#include "commandline.h"
#include "platform/clickrecorder.h"
#include "platform/desktop.h"
#include "platform/hotkeys.h"
#include "platform/mouse.h"
#include "platform/pointermotion.h"
#include "platform/terminationsignals.h"
#include "platform/windowstack.h"
#include "play.h"
#include "remoterequests.h"
#include "session/clicksession.h"
#include "session/desktopscreens.h"
#include "window/language.h"
#include "window/widget.h"
#ifdef Q_OS_WIN
#include "parentconsole.h"
#else
#include "window/keys/keyboardstateevents.h"
#endif

#include <QApplication>
#include <QLocale>
#include <QLoggingCategory>

#include <cstdio>
#include <memory>

namespace {

// The hotkeys that are bound but do not work, with why, on stderr.
void printUnavailable(const QList<HotkeyAvailability> &hotkeys)
{
    for (const HotkeyAvailability &hotkey : hotkeys) {
        if (!hotkey.whyNot.isEmpty())
            std::fprintf(stderr, "Hotkey not available: %s: %s\n", qPrintable(hotkey.key),
                         qPrintable(hotkey.whyNot));
    }
}

int showWindow(const QString &file)
{
    std::string mouseError;
    const std::unique_ptr<Mouse> mouse = createSystemMouse(mouseError);
    if (!mouse) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate("CommandLine", "无法发送鼠标输入：%1")
                                    .arg(QString::fromStdString(mouseError))));
        return 1;
    }
    quitOnTerminationSignals();

    ClickSession session(*mouse);
    Widget window(session);
    window.setClickRecorder(recordClicks);
    window.setWindowStack(openWindowStack());
    // Native Wayland windows get no keys grabbed on XWayland unless an X11 window has the focus:
    // there the desktop binds Stop and Capture, if it has the GlobalShortcuts portal.
    const bool nativeWayland = toolkitOnWayland();
    const auto pressed = [&window](Hotkey key) {
        QMetaObject::invokeMethod(
            &window, [&window, key] { window.hotkeyPressed(key); }, Qt::QueuedConnection);
    };
    // Declared after the window, as the motion watch below: they end, and nothing more can
    // arrive from them, before the window goes.
    std::unique_ptr<HotkeyListener> hotkeys;
    if (nativeWayland) {
        hotkeys = listenForDesktopShortcuts(pressed, [&window](const DesktopShortcuts &shortcuts) {
            std::vector<UnavailableHotkey> unavailable = shortcuts.unavailable;
            for (const Hotkey key : {Hotkey::Record, Hotkey::StartStop})
                unavailable.push_back({key, "not bound on Wayland, where the desktop binds only "
                                            "Stop and Capture"});
            const QList<HotkeyAvailability> hotkeys =
                hotkeyAvailability(unavailable, shortcuts.triggers);
            if (shortcuts.answered)
                printUnavailable(hotkeys);
            window.showHotkeys(hotkeys);
        });
    } else {
        printUnavailable(window.bindHotkeys(listenForHotkeys));
    }
    // `clicker --stop`, `--toggle` and `--capture` from a desktop's own shortcuts, where no hotkey
    // reaches us. Declared after the window: no request comes once the window goes.
    const auto startPicking = [&window] {
        window.startPicking();
        return window.isPicking() ? QString() : QStringLiteral("a run is going; stop it first");
    };
    const RunningRequests requests([&window] { window.hotkeyPressed(Hotkey::StopRuns); },
                                   startPicking,
                                   [&window] { window.hotkeyPressed(Hotkey::StartStop); });
    // The X11 watch sees no motion over native Wayland windows, the program's own included: there
    // the read-out polls while the pointer is over the window.
    const std::unique_ptr<PointerMotionWatch> motion =
        nativeWayland ? nullptr : watchPointerMotion([&window] { window.pointerMoved(); });
    if (motion)
        window.followPointerMotion();

    window.show();
    if (!file.isEmpty())
        window.importPoints(file); // a failure is shown as Import shows it
    return QApplication::exec();
}

// The command line, or the exit status when it is wrong.
std::optional<CommandLine> readCommandLine(const QStringList &arguments)
{
    const CommandLine command = parseCommandLine(arguments);
    if (command.action != CommandLine::Action::Fail)
        return command;
    std::fprintf(stderr, "%s\n",
                 qPrintable(QCoreApplication::translate("CommandLine",
                                                        "clicker：%1\n请试试“clicker --help”。")
                                .arg(command.error)));
    return std::nullopt;
}

// The command line speaks the window's language: the one --lang asks for, or the system's.
void speakLanguage(const QStringList &arguments)
{
    useLanguage(chooseLanguage(QLocale::system().uiLanguages(), languageAsked(arguments)));
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    useParentConsole();
#endif
    QCoreApplication::setOrganizationName("clicker");
    QCoreApplication::setApplicationName("clicker");
    QCoreApplication::setApplicationVersion(CLICKER_VERSION);
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));

    // Help and the version need no display.
    if (asksForHelpOrVersion(raw)) {
        QCoreApplication application(argc, argv);
        speakLanguage(raw);
        const std::optional<CommandLine> command = readCommandLine(application.arguments());
        if (!command)
            return 2;
        if (command->action == CommandLine::Action::ShowVersion)
            std::printf("clicker %s\n", CLICKER_VERSION);
        else
            std::printf("%s", qPrintable(commandLineHelp()));
        return 0;
    }
    // Nor do requests to the program already running.
    if (asksRunningProgram(raw)) {
        QCoreApplication application(argc, argv);
        speakLanguage(raw);
        const std::optional<CommandLine> command = readCommandLine(application.arguments());
        if (!command)
            return 2;
        return askRunningProgram(command->action);
    }

    const bool playing = asksToPlay(raw);
    std::string displayError;
    if (!desktopAvailable(displayError)) {
        std::fprintf(stderr, "%s\n", displayError.c_str());
        return 1;
    }
    // Runs log a line per click, thousands a second at short delays: a desktop session keeps
    // stderr in its journal, and a play's one line would be buried. QT_LOGGING_RULES (such as
    // default.debug=true), which Qt applies after these rules, brings them back.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    // The window draws without OpenGL; without this the X11 platform plugin loads the system's
    // GL stack at start-up (with Mesa's software renderer, some 50 MB and a tenth of a second).
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // A Wayland session without XWayland: the toolkit's own default would be X11.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "wayland");

    // A play needs no widgets: the screens, for where the points lie, and the event loop, for
    // signals.
    std::unique_ptr<QGuiApplication> application;
    if (playing)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QApplication>(argc, argv);
#ifndef Q_OS_WIN
    dropPointerButtonsFromKeyboardStateEvents();
#endif
    speakLanguage(raw);
    const std::optional<CommandLine> command = readCommandLine(QCoreApplication::arguments());
    if (!command)
        return 2;
    if (playing)
        return play(command->file, command->options);
    return showWindow(command->file);
}
