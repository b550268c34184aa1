// SPDX-License-Identifier: MIT
#include "platform/clickrecorder.h"

#include <windows.h>

namespace {

// A low-level mouse hook sees every press on the desktop before any window does. The system
// calls it on the thread that set it, from that thread's message loop, so the recorder has a
// thread of its own that sets the hook and runs the loop.
class WinClickRecorder final : public ClickRecorder
{
public:
    explicit WinClickRecorder(PressCallback pressed)
        : pressed(std::move(pressed)), hooked(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        if (hooked)
            thread = CreateThread(nullptr, 0, &WinClickRecorder::run, this, 0, &threadId);
        if (thread)
            WaitForSingleObject(hooked, INFINITE);
        else
            hookError = GetLastError();
        if (hooked)
            CloseHandle(hooked);
    }

    ~WinClickRecorder() override
    {
        if (!thread)
            return;
        PostThreadMessageW(threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }

    bool watching() const { return hook != nullptr; }
    DWORD hookError = 0;

private:
    static DWORD WINAPI run(void *self) { return static_cast<WinClickRecorder *>(self)->loop(); }

    DWORD loop()
    {
        MSG message;
        // The queue exists before the constructor returns, so the destructor's WM_QUIT arrives.
        PeekMessageW(&message, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
        current = this;
        hook = SetWindowsHookExW(WH_MOUSE_LL, &WinClickRecorder::mouseEvent,
                                 GetModuleHandleW(nullptr), 0);
        if (!hook)
            hookError = GetLastError();
        SetEvent(hooked);
        if (!hook)
            return 0;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        UnhookWindowsHookEx(hook);
        return 0;
    }

    static LRESULT CALLBACK mouseEvent(int code, WPARAM kind, LPARAM details)
    {
        if (code == HC_ACTION && kind == WM_LBUTTONDOWN) {
            const auto *event = reinterpret_cast<const MSLLHOOKSTRUCT *>(details);
            current->pressed({int(event->pt.x), int(event->pt.y), std::uint32_t(event->time)});
        }
        return CallNextHookEx(nullptr, code, kind, details);
    }

    // The hook procedure has no argument of its own to find the recorder by; each recorder's
    // thread calls it, so a thread-local pointer names the one that set it.
    static thread_local WinClickRecorder *current;

    PressCallback pressed;
    HANDLE hooked;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
    HHOOK hook = nullptr;
};

thread_local WinClickRecorder *WinClickRecorder::current = nullptr;

std::string systemMessage(DWORD code)
{
    char *text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

} // namespace

std::unique_ptr<ClickRecorder> recordClicks(PressCallback pressed, std::string &error)
{
    auto recorder = std::make_unique<WinClickRecorder>(std::move(pressed));
    if (recorder->watching())
        return recorder;
    error = "cannot watch the mouse: " + systemMessage(recorder->hookError);
    return nullptr;
}
