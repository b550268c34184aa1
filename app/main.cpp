// SPDX-License-Identifier: MIT
#include "commandline.h"
#include "instancegroup.h"
#include "platform/clickrecorder.h"
#include "platform/desktop.h"
#include "platform/handmotion.h"
#include "platform/hotkeys.h"
#include "platform/mouse.h"
#include "platform/pointermotion.h"
#include "platform/terminationsignals.h"
#include "platform/windowstack.h"
#include "play.h"
#include "remoterequests.h"
#include "session/clicksession.h"
#include "session/desktopscreens.h"
#include "window/keys/keybindings.h"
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
#include <QSettings>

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

QStringList unavailableKeys(const QList<HotkeyAvailability> &hotkeys)
{
    QStringList keys;
    for (const HotkeyAvailability &hotkey : hotkeys) {
        if (!hotkey.whyNot.isEmpty())
            keys.append(hotkey.key);
    }
    return keys;
}

// The hotkeys of `unavailable` that work now, on stderr; `unavailable` becomes those that do not.
void printAvailableNow(QStringList &unavailable, const QList<HotkeyAvailability> &hotkeys)
{
    for (const HotkeyAvailability &hotkey : hotkeys) {
        if (hotkey.whyNot.isEmpty() && unavailable.contains(hotkey.key))
            std::fprintf(stderr, "Hotkey available now: %s\n", qPrintable(hotkey.key));
    }
    unavailable = unavailableKeys(hotkeys);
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
    window.setHandMotionWatch(watchHandMotion, handMotionSupport());
    window.setWindowStack(openWindowStack());
    QStringList saidUnavailable; // the hotkeys stderr has said do not work
    // Declared after the window: nothing reaches it from the other instances once it goes.
    InstanceGroup instances(InstanceGroup::Kind::Window,
                            {[&window] { window.hotkeyPressed(Hotkey::StopRuns); },
                             [&window] { window.hotkeyPressed(Hotkey::StartStop); },
                             [&window] {
                                 window.startPicking();
                                 return window.isPicking()
                                            ? QString()
                                            : QStringLiteral("a run is going; stop it first");
                             },
                             [&window, &saidUnavailable](bool) {
                                 printAvailableNow(saidUnavailable, window.retakeHotkeys());
                             }});
    // The Stop key stops the runs of every instance of this user's.
    const auto alsoStoppingOthers = [&instances](std::function<void(Hotkey)> pressed) {
        return [&instances, pressed = std::move(pressed)](Hotkey key) {
            pressed(key);
            if (key == Hotkey::StopRuns)
                QMetaObject::invokeMethod(
                    &instances, [&instances] { instances.stopOthers(); }, Qt::QueuedConnection);
        };
    };
    // Native Wayland windows get no keys grabbed on XWayland unless an X11 window has the focus:
    // there the desktop binds Stop and Capture, if it has the GlobalShortcuts portal.
    if (toolkitOnWayland()) {
        window.bindDesktopShortcuts(
            [alsoStoppingOthers](const HotkeyBindings &preferred,
                                 std::function<void(Hotkey)> pressed,
                                 std::function<void(const DesktopShortcuts &)> told) {
                return listenForDesktopShortcuts(preferred, alsoStoppingOthers(std::move(pressed)),
                                                 std::move(told));
            },
            printUnavailable);
    } else {
        const QList<HotkeyAvailability> bound = window.bindHotkeys(
            [alsoStoppingOthers](const HotkeyBindings &bindings,
                                 std::function<void(Hotkey)> pressed,
                                 std::vector<UnavailableHotkey> &refused) {
                return listenForHotkeys(bindings, alsoStoppingOthers(std::move(pressed)), refused);
            },
            // A key another clicker holds is held by another window of this program.
            [&instances] { return instances.othersRun(); });
        printUnavailable(bound);
        saidUnavailable = unavailableKeys(bound);
    }
    // The X11 watch sees no motion over native Wayland windows, the program's own included: there
    // the read-out polls while the pointer is over the window.
    const std::unique_ptr<PointerMotionWatch> motion =
        toolkitOnWayland() ? nullptr : watchPointerMotion([&window] { window.pointerMoved(); });
    if (motion)
        window.followPointerMotion();

    window.show();
    if (!file.isEmpty())
        window.importPoints(file); // a failure is shown as Import shows it
    const int status = QApplication::exec();
    // Before the other instances hear of the end, for one of them to take the keys.
    window.releaseHotkeys();
    return status;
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
    if (playing) {
        // Where the program's X11 grabs reach no key (native Wayland), the play takes none.
        const HotkeyTrigger stopKey = toolkitOnWayland()
                                          ? HotkeyTrigger()
                                          : savedHotkeyBindings(QSettings())[Hotkey::StopRuns];
        return play(command->file, command->options, stopKey);
    }
    return showWindow(command->file);
}
