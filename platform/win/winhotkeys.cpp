// SPDX-License-Identifier: MIT
#include "mousehook.h"
#include "platform/hotkeys.h"

#include <windows.h>

#include <optional>

namespace {

// The system's own words for a failure, in UTF-8, with its number.
std::string systemMessage(DWORD code)
{
    wchar_t *text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string message;
    if (length > 0) {
        const int size =
            WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
        message.resize(size_t(size));
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), message.data(), size, nullptr, nullptr);
    }
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return (message.empty() ? std::string("error") : message + ",") + " code " +
           std::to_string(code);
}

// Why RegisterHotKey failed. Only ERROR_HOTKEY_ALREADY_REGISTERED means that another program
// holds the key.
UnavailableHotkey registrationFailure(Hotkey key, DWORD code)
{
    if (code == ERROR_HOTKEY_ALREADY_REGISTERED)
        return {key, HotkeyRefusal::TakenByAnotherProgram};
    return {key, HotkeyRefusal::SystemRefused, systemMessage(code)};
}

UINT windowsModifiers(unsigned modifiers)
{
    UINT mask = MOD_NOREPEAT;
    if (modifiers & ShiftModifier)
        mask |= MOD_SHIFT;
    if (modifiers & ControlModifier)
        mask |= MOD_CONTROL;
    if (modifiers & AltModifier)
        mask |= MOD_ALT;
    if (modifiers & MetaModifier)
        mask |= MOD_WIN;
    return mask;
}

// A key as RegisterHotKey takes it.
struct VirtualKey
{
    UINT key = 0;
    UINT modifiers = 0; // MOD_ bits
};

// The virtual key of a key trigger with the modifiers it needs, as a person types it (Shift for
// "!", Ctrl+Alt for AltGr); or nothing, with the reason in `why`.
std::optional<VirtualKey> virtualKeyOf(const HotkeyTrigger &trigger, HotkeyRefusal &why)
{
    const std::optional<SystemKey> key = systemKeyOf(trigger);
    if (!key) {
        why = HotkeyRefusal::NotAHotkeyKey;
        return std::nullopt;
    }
    const UINT held = windowsModifiers(trigger.modifiers);
    if (key->windowsVirtualKey)
        return VirtualKey{key->windowsVirtualKey, held};
    if (key->x11Keysym > 0xff) { // no character, and no key of its own here
        why = HotkeyRefusal::NotOnThisKeyboard;
        return std::nullopt;
    }
    const SHORT scan = VkKeyScanW(wchar_t(key->x11Keysym));
    // The high byte: 1 Shift, 2 Ctrl, 4 Alt; the others are states no hotkey can hold.
    if (scan == -1 || (HIBYTE(scan) & ~7)) {
        why = HotkeyRefusal::NotOnThisKeyboard;
        return std::nullopt;
    }
    UINT needed = 0;
    if (HIBYTE(scan) & 1)
        needed |= MOD_SHIFT;
    if (HIBYTE(scan) & 2)
        needed |= MOD_CONTROL;
    if (HIBYTE(scan) & 4)
        needed |= MOD_ALT;
    return VirtualKey{LOBYTE(scan), held | needed};
}

// RegisterHotKey binds the keys to the thread that registers them, so a thread of the
// listener's own registers them and runs the message loop that receives WM_HOTKEY. The mouse's
// side buttons come through the process's low-level mouse hook, on the hook's thread.
class WinHotkeys final : public HotkeyListener
{
public:
    WinHotkeys(const HotkeyBindings &bindings, std::function<void(Hotkey)> pressed)
        : bindings(bindings), pressed(std::move(pressed))
    {}

    // Starts the thread and waits until it has registered the keys; false with the reason in
    // `failure` when there is no thread.
    bool start(std::string &failure)
    {
        registered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!registered) {
            failure = "cannot create an event: " + systemMessage(GetLastError());
            return false;
        }
        thread = CreateThread(nullptr, 0, &WinHotkeys::run, this, 0, &threadId);
        if (!thread) {
            failure = "cannot start a thread: " + systemMessage(GetLastError());
            CloseHandle(registered);
            return false;
        }
        // Until the thread has set the event it alone touches `keys` and `unavailable`.
        const DWORD waited = WaitForSingleObject(registered, INFINITE);
        if (waited != WAIT_OBJECT_0) {
            failure = "cannot wait for the hotkeys' thread: " + systemMessage(GetLastError());
            // The thread may still write the results: take it down before anyone reads them.
            stopThread();
            CloseHandle(registered);
            return false;
        }
        CloseHandle(registered);
        return true;
    }

    ~WinHotkeys() override { stopThread(); }

    int keys = 0;
    std::vector<UnavailableHotkey> unavailable;

private:
    static DWORD WINAPI run(void *self) { return static_cast<WinHotkeys *>(self)->listen(); }

    DWORD listen()
    {
        // Makes this thread's message queue, so that the WM_QUIT of stopThread() cannot be lost.
        MSG message;
        PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        for (const auto &[key, trigger] : bindings) {
            if (trigger.kind == HotkeyTrigger::Kind::Key)
                registerKey(key, trigger);
            else if (trigger.kind == HotkeyTrigger::Kind::SideButton)
                buttons.push_back({key, trigger});
        }
        if (!buttons.empty())
            hookSideButtons();
        SetEvent(registered);
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == WM_HOTKEY)
                pressed(Hotkey(message.wParam));
        }
        for (const auto &binding : bindings)
            UnregisterHotKey(nullptr, int(binding.first));
        sideButtons.reset();
        return 0;
    }

    void registerKey(Hotkey key, const HotkeyTrigger &trigger)
    {
        HotkeyRefusal why = HotkeyRefusal::NotOnThisKeyboard;
        const std::optional<VirtualKey> virtualKey = virtualKeyOf(trigger, why);
        if (virtualKey &&
            RegisterHotKey(nullptr, int(key), virtualKey->modifiers, virtualKey->key)) {
            ++keys;
            return;
        }
        unavailable.push_back(virtualKey ? registrationFailure(key, GetLastError())
                                         : UnavailableHotkey{key, why});
    }

    void hookSideButtons()
    {
        std::string why;
        sideButtons = watchMouseHook(
            [this](WPARAM message, const MSLLHOOKSTRUCT &event) {
                return sideButtonEvent(message, event);
            },
            why);
        if (!sideButtons) {
            for (const SideButton &button : buttons)
                unavailable.push_back({button.key, HotkeyRefusal::SystemRefused, why});
            buttons.clear();
            return;
        }
        keys += int(buttons.size());
    }

    // On the hook's thread; `buttons` stays as it is while the hook watches. A bound side button
    // is the program's: its press and release go no further, as with a key registered as a
    // hotkey.
    bool sideButtonEvent(WPARAM message, const MSLLHOOKSTRUCT &event)
    {
        if (message != WM_XBUTTONDOWN && message != WM_XBUTTONUP)
            return false;
        const int button = HIWORD(event.mouseData) == XBUTTON1 ? 1 : 2;
        for (const SideButton &bound : buttons) {
            if (bound.trigger.sideButton != button)
                continue;
            if (message == WM_XBUTTONDOWN)
                pressed(bound.key);
            return true;
        }
        return false;
    }

    void stopThread()
    {
        if (!thread)
            return;
        // Posting fails until the thread has a message queue; it may also have ended already.
        while (!PostThreadMessageW(threadId, WM_QUIT, 0, 0) &&
               WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) {
        }
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }

    struct SideButton
    {
        Hotkey key;
        HotkeyTrigger trigger;
    };
    HotkeyBindings bindings;
    std::function<void(Hotkey)> pressed;
    std::vector<SideButton> buttons;
    std::unique_ptr<MouseHookWatch> sideButtons;
    HANDLE registered = nullptr;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
};

} // namespace

std::unique_ptr<HotkeyListener> listenForHotkeys(const HotkeyBindings &bindings,
                                                 std::function<void(Hotkey)> pressed,
                                                 std::vector<UnavailableHotkey> &unavailable)
{
    auto listener = std::make_unique<WinHotkeys>(bindings, std::move(pressed));
    std::string failure;
    if (!listener->start(failure)) {
        for (const auto &[key, trigger] : bindings) {
            if (trigger.kind != HotkeyTrigger::Kind::None)
                unavailable.push_back({key, HotkeyRefusal::SystemRefused, failure});
        }
        return nullptr;
    }
    unavailable.insert(unavailable.end(), listener->unavailable.begin(),
                       listener->unavailable.end());
    if (listener->keys == 0)
        return nullptr;
    return listener;
}

std::unique_ptr<HotkeyListener>
listenForDesktopShortcuts(const HotkeyBindings &, std::function<void(Hotkey)>,
                          std::function<void(const DesktopShortcuts &)>)
{
    return nullptr; // the registered keys work whichever window has the focus
}
