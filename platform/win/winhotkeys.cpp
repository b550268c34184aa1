// SPDX-License-Identifier: MIT
#include "platform/hotkeys.h"

#include <windows.h>

namespace {

constexpr Hotkey allKeys[] = {Hotkey::CapturePointer, Hotkey::StopRuns, Hotkey::Record};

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
std::string registrationFailure(DWORD code)
{
    return code == ERROR_HOTKEY_ALREADY_REGISTERED ? "taken by another program"
                                                   : systemMessage(code);
}

// RegisterHotKey binds the keys to the thread that registers them, so a thread of the
// listener's own registers them and runs the message loop that receives WM_HOTKEY.
class WinHotkeys final : public HotkeyListener
{
public:
    explicit WinHotkeys(std::function<void(Hotkey)> pressed) : pressed(std::move(pressed)) {}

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
        for (const Hotkey key : allKeys) {
            const UINT virtualKey = key == Hotkey::CapturePointer ? VK_F7
                                    : key == Hotkey::StopRuns     ? VK_F8
                                                                  : VK_F6;
            if (RegisterHotKey(nullptr, int(key), MOD_NOREPEAT, virtualKey))
                ++keys;
            else
                unavailable.push_back({key, registrationFailure(GetLastError())});
        }
        SetEvent(registered);
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == WM_HOTKEY)
                pressed(Hotkey(message.wParam));
        }
        for (const Hotkey key : allKeys)
            UnregisterHotKey(nullptr, int(key));
        return 0;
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

    std::function<void(Hotkey)> pressed;
    HANDLE registered = nullptr;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
};

} // namespace

std::unique_ptr<HotkeyListener> listenForHotkeys(std::function<void(Hotkey)> pressed,
                                                 std::vector<UnavailableHotkey> &unavailable)
{
    auto listener = std::make_unique<WinHotkeys>(std::move(pressed));
    std::string failure;
    if (!listener->start(failure)) {
        for (const Hotkey key : allKeys)
            unavailable.push_back({key, failure});
        return nullptr;
    }
    unavailable.insert(unavailable.end(), listener->unavailable.begin(),
                       listener->unavailable.end());
    if (listener->keys == 0)
        return nullptr;
    return listener;
}

std::unique_ptr<HotkeyListener>
listenForDesktopShortcuts(std::function<void(Hotkey)>,
                          std::function<void(const DesktopShortcuts &)>)
{
    return nullptr; // the registered keys work whichever window has the focus
}
