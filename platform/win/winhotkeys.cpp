#include "platform/hotkeys.h"

#include <windows.h>

namespace {

// RegisterHotKey binds the keys to the thread that registers them, so a thread of the
// listener's own registers them and runs the message loop that receives WM_HOTKEY.
class WinHotkeys final : public HotkeyListener
{
public:
    WinHotkeys(std::function<void(Hotkey)> pressed, std::vector<std::string> &unavailable)
        : pressed(std::move(pressed)), unavailable(unavailable),
          registered(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        thread = CreateThread(nullptr, 0, &WinHotkeys::run, this, 0, &threadId);
        if (thread)
            WaitForSingleObject(registered, INFINITE);
        CloseHandle(registered);
    }

    ~WinHotkeys() override
    {
        if (!thread)
            return;
        PostThreadMessageW(threadId, WM_QUIT, 0, 0);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }

    int keys = 0;

private:
    static DWORD WINAPI run(void *self) { return static_cast<WinHotkeys *>(self)->listen(); }

    DWORD listen()
    {
        for (const Hotkey key : {Hotkey::CapturePointer, Hotkey::StopRuns, Hotkey::Record}) {
            const UINT virtualKey = key == Hotkey::CapturePointer ? VK_F7
                                    : key == Hotkey::StopRuns     ? VK_F8
                                                                  : VK_F6;
            if (RegisterHotKey(nullptr, int(key), MOD_NOREPEAT, virtualKey))
                ++keys;
            else
                unavailable.push_back(std::string(hotkeyName(key)) + ": taken by another program");
        }
        SetEvent(registered); // the constructor's caller may read `keys` and `unavailable` now
        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == WM_HOTKEY)
                pressed(Hotkey(message.wParam));
        }
        for (const Hotkey key : {Hotkey::CapturePointer, Hotkey::StopRuns, Hotkey::Record})
            UnregisterHotKey(nullptr, int(key));
        return 0;
    }

    std::function<void(Hotkey)> pressed;
    std::vector<std::string> &unavailable;
    HANDLE registered;
    HANDLE thread = nullptr;
    DWORD threadId = 0;
};

} // namespace

std::unique_ptr<HotkeyListener> listenForHotkeys(std::function<void(Hotkey)> pressed,
                                                 std::vector<std::string> &unavailable)
{
    auto listener = std::make_unique<WinHotkeys>(std::move(pressed), unavailable);
    if (listener->keys == 0)
        return nullptr;
    return listener;
}
