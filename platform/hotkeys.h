// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Keys that reach the program whichever window has the focus.
enum class Hotkey {
    CapturePointer, // F7: add a point where the pointer is
    StopRuns,       // F8: stop every run
    Record,         // F6: start or end recording the user's clicks
    StartStop,      // F9: start when nothing runs, stop when a run goes
};

// The key that sets `key` off unless the user has chosen another ("F7").
const char *hotkeyName(Hotkey key);

// Modifiers held with a key, as bits of HotkeyTrigger::modifiers.
enum HotkeyModifier : unsigned {
    ShiftModifier = 1,
    ControlModifier = 2,
    AltModifier = 4,
    MetaModifier = 8,    // the Windows or Super key
    KeypadModifier = 16, // not held but where the key is: the keypad's +, not the main keyboard's
};

// What sets a hotkey off: a key with modifiers, one of the mouse's side buttons, or nothing.
struct HotkeyTrigger
{
    enum class Kind { None, Key, SideButton };
    Kind kind = Kind::None;
    int key = 0;            // Key: the key by the toolkit's number (Qt::Key)
    unsigned modifiers = 0; // Key: HotkeyModifier bits
    int sideButton = 0;     // SideButton: 1 back (X11 button 8, XBUTTON1), 2 forward (9, XBUTTON2)
    std::string name;       // as the user sees it ("Ctrl+F9"), the first word of its reasons
};

bool operator==(const HotkeyTrigger &a, const HotkeyTrigger &b);
inline bool operator!=(const HotkeyTrigger &a, const HotkeyTrigger &b)
{
    return !(a == b);
}

// What sets off each hotkey; a hotkey left out, or bound to nothing, is not listened for.
using HotkeyBindings = std::map<Hotkey, HotkeyTrigger>;

// F6, F7, F8 and F9, as the program comes.
HotkeyBindings defaultHotkeyBindings();

// A key as the systems know it: the one table of the program's keys and the systems', which
// every system's hotkeys go through.
struct SystemKey
{
    // The keysym; the keyboard map tells the key and the modifiers (Shift, AltGr) that type it.
    unsigned x11Keysym;
    // 0: where x11Keysym is a character, the key and modifiers that the keyboard layout gives
    // it; elsewhere none.
    unsigned windowsVirtualKey;
};
// The system's key for the toolkit's key number, of the keypad or of the main keyboard; nothing
// for keys no hotkey may use (modifiers alone, keys beyond the keyboard's usual ones).
std::optional<SystemKey> systemKeyOf(int toolkitKey, bool keypad);
// The system's key of a key trigger.
inline std::optional<SystemKey> systemKeyOf(const HotkeyTrigger &trigger)
{
    return systemKeyOf(trigger.key, (trigger.modifiers & KeypadModifier) != 0);
}

// Why a hotkey does not work. The window words each in its language.
enum class HotkeyRefusal {
    TakenByAnotherProgram,
    TakenByThisProgram, // by another window of this program
    NotAHotkeyKey,      // no hotkey may use the key (a modifier alone, a key beyond the usual)
    NotOnThisKeyboard,
    SystemRefused, // the detail has the system's words
    NoDisplay,
    // Where the desktop binds the keys (Wayland):
    WaitingForDesktop,
    NotBoundOnWayland, // the desktop binds Stop and Capture only
    NotBoundByDesktop,
    NoKeyInDesktopSettings,
    // The desktop binds none, and the way left is a shortcut of its own settings running the
    // program's command:
    NoSessionBus,
    NoDesktopPortal,
    NoDesktopShortcuts, // the desktop's portal has no global shortcuts
    DesktopFailed,      // the detail has the portal's words
    UserDenied,
    DesktopEndedSession,
};

// A hotkey that does not work, and why.
struct UnavailableHotkey
{
    Hotkey key;
    HotkeyRefusal why;
    std::string detail = {}; // the system's own words, where it has them
};
bool operator==(const UnavailableHotkey &a, const UnavailableHotkey &b);
// "F8: taken by another program", in English, as a line on stderr says it.
std::string describe(const UnavailableHotkey &unavailable);

// Holds the hotkeys for as long as it lives.
class HotkeyListener
{
public:
    HotkeyListener() = default;
    HotkeyListener(const HotkeyListener &) = delete;
    HotkeyListener &operator=(const HotkeyListener &) = delete;
    virtual ~HotkeyListener() = default;
};

// Takes the hotkeys of this system as `bindings` bind them. `pressed` is called on a thread of the
// listener's own for every press. The hotkeys whose triggers could not be taken are left out,
// each in `unavailable` with why; the listener is null when none could be taken.
std::unique_ptr<HotkeyListener> listenForHotkeys(const HotkeyBindings &bindings,
                                                 std::function<void(Hotkey)> pressed,
                                                 std::vector<UnavailableHotkey> &unavailable);

// What the desktop has said about the keys it binds for the program: the keys that do not work,
// each with why, and the keys that do as the desktop names them (the user may have set others
// than F7 and F8 in its settings).
struct DesktopShortcuts
{
    std::vector<UnavailableHotkey> unavailable;
    std::map<Hotkey, std::string> triggers; // where the desktop names them
    bool answered = false; // false: nothing works yet, the desktop has still to answer
};

// Asks the desktop to bind Stop and Capture, on a Wayland session, where the only keys that work
// whichever window has the focus are those the desktop binds; the keys `preferred` binds them to
// are the ones the program prefers. The answers come later, on this thread: `told` gets what is
// known, at once and every time it changes, and `pressed` every press. Null where the system has
// no such way (Windows).
std::unique_ptr<HotkeyListener>
listenForDesktopShortcuts(const HotkeyBindings &preferred, std::function<void(Hotkey)> pressed,
                          std::function<void(const DesktopShortcuts &)> told);
