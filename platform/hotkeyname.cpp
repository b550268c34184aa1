// SPDX-License-Identifier: MIT
#include "platform/hotkeys.h"

// Turns hotkeys and the reasons they fail into short English text. describe() joins the name from
// hotkeyName() with the reason from reasonText(), which adds advice where a shortcut set in the
// desktop's own settings can stand in.
const char *hotkeyName(Hotkey key)
{
    switch (key) {
    case Hotkey::CapturePointer:
        return "F7";
    case Hotkey::StopRuns:
        return "F8";
    case Hotkey::Record:
        return "F6";
    case Hotkey::StartStop:
        return "F9";
    }
    // Reached only by a value that matches no enumerator. Without a default label, compilers can
    // warn when a new enumerator has no case.
    return "?";
}

bool operator==(const UnavailableHotkey &a, const UnavailableHotkey &b)
{
    // The detail counts too: the same key refused for the same reason in other words compares
    // unequal.
    return a.key == b.key && a.why == b.why && a.detail == b.detail;
}

namespace {

// The reason alone ("taken by another program").
std::string reasonText(HotkeyRefusal why, const std::string &detail, Hotkey key)
{
    // Built on every call but appended only to the refusals that leave a desktop shortcut as the
    // way out. StopRuns with NoSessionBus reads "F8: no session bus; add a shortcut ... `clicker
    // --stop` instead"; every key other than StopRuns gets --capture.
    const std::string desktopShortcut =
        std::string("; add a shortcut in the desktop's keyboard settings that runs `clicker ") +
        (key == Hotkey::StopRuns ? "--stop" : "--capture") + "` instead";
    switch (why) {
    case HotkeyRefusal::TakenByAnotherProgram:
        return "taken by another program";
    case HotkeyRefusal::TakenByThisProgram:
        return "taken by another clicker window";
    case HotkeyRefusal::NotAHotkeyKey:
        return "not a key hotkeys can use";
    case HotkeyRefusal::NotOnThisKeyboard:
        return "not on this keyboard";
    // The detail is inserted as it stands, so an empty one leaves the text ending after the colon.
    case HotkeyRefusal::SystemRefused:
        return "the system refused it: " + detail;
    case HotkeyRefusal::NoDisplay:
        return "no X11 display";
    case HotkeyRefusal::WaitingForDesktop:
        return "waiting for the desktop's answer";
    case HotkeyRefusal::NotBoundOnWayland:
        return "not bound on Wayland, where the desktop binds only Stop and Capture";
    case HotkeyRefusal::NotBoundByDesktop:
        return "not bound by the desktop";
    case HotkeyRefusal::NoKeyInDesktopSettings:
        return "no key set for it in the desktop's settings";
    case HotkeyRefusal::NoSessionBus:
        return "no session bus" + desktopShortcut;
    case HotkeyRefusal::NoDesktopPortal:
        return "no desktop portal on the session bus" + desktopShortcut;
    case HotkeyRefusal::NoDesktopShortcuts:
        return "this desktop binds no keys for programs (its portal has no global shortcuts)" +
               desktopShortcut;
    case HotkeyRefusal::DesktopFailed:
        return detail + desktopShortcut;
    case HotkeyRefusal::UserDenied:
        return "the user did not allow the key" + desktopShortcut;
    case HotkeyRefusal::DesktopEndedSession:
        return "the desktop ended the shortcuts session" + desktopShortcut;
    }
    return "?";
}

} // namespace

std::string describe(const UnavailableHotkey &unavailable)
{
    // The name is a plain C string; making it a std::string first is what lets + join the pieces.
    return std::string(hotkeyName(unavailable.key)) + ": " +
           reasonText(unavailable.why, unavailable.detail, unavailable.key);
}
