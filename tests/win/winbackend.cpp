// SPDX-License-Identifier: MIT
// The program's USER32 backend on a live desktop: a Windows console program that
// tests/tst_winbackend runs under Wine and reads. One line per report on standard output.
//
//   winbackend clicks        clicks one row and one column of every monitor, and its corners,
//                            through the system mouse, and checks where each press arrives
//   winbackend hotkeys       holds F6, F7, F8 and F9 and reports each press, until standard input
//                            ends
//   winbackend combinations  the same with keys and modifiers: Ctrl+Shift+F9 for Start/Stop,
//                            Alt+K for Capture, Shift+F8 for Stop, Ctrl+1 for Record
//   winbackend sidebuttons   the same with the mouse's back button for Stop and its forward
//                            button for Record, which the low-level mouse hook sees
//   winbackend typed         the same with characters typed with Shift and the keypad: ! for
//                            Start/Stop, the keypad's + for Capture, the main keyboard's + for Stop
//   winbackend window TITLE  shows a window with that title, until standard input ends
//   winbackend presses       covers the desktop with a window that reports where each left
//                            button press lands, until standard input ends
//   winbackend manifest      reports the DPI awareness that the program's manifest declares

#include "platform/hotkeys.h"
#include "platform/mouse.h"
#include "tests/support/hotkeytriggers.h"

#include <windows.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void say(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
    std::putchar('\n');
    std::fflush(stdout); // the test reads the lines as they come
}

struct Monitor
{
    RECT rect;
    bool primary;
};

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    MONITORINFO info;
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info))
        reinterpret_cast<std::vector<Monitor> *>(list)->push_back(
            {info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
    return TRUE;
}

// What the full-screen window saw of the click under way.
struct Press
{
    bool down = false;
    bool up = false;
    POINT at{};
};
Press press;

LRESULT CALLBACK recordPresses(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        press.at = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        ClientToScreen(window, &press.at);
        press.down = true;
        return 0;
    case WM_LBUTTONUP:
        press.up = true;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

LRESULT CALLBACK reportPresses(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_LBUTTONDOWN)
        return DefWindowProcW(window, message, wParam, lParam);
    POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ClientToScreen(window, &at);
    say("press %ld %ld", at.x, at.y);
    return 0;
}

HWND createWindow(const wchar_t *title, DWORD style, DWORD extendedStyle, const RECT &rect,
                  WNDPROC procedure = recordPresses)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.lpszClassName = L"winbackend";
    RegisterClassW(&windowClass);
    return CreateWindowExW(extendedStyle, windowClass.lpszClassName, title, style | WS_VISIBLE,
                           rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                           nullptr, nullptr, windowClass.hInstance, nullptr);
}

// Every monitor together.
RECT virtualDesktop()
{
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return {left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
            top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

// Handles the window's messages until the press and release of one click have arrived.
bool awaitClick()
{
    const ULONGLONG deadline = GetTickCount64() + 5000;
    while (!press.up) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (press.up || GetTickCount64() > deadline)
            break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return press.down && press.up;
}

// Each axis maps on its own, so one row and one column reach every x and every y of a monitor.
int clickEveryRowAndColumn()
{
    std::vector<Monitor> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, LPARAM(&monitors));
    std::vector<POINT> pixels;
    for (const Monitor &monitor : monitors) {
        const RECT &r = monitor.rect;
        say("monitor %ld %ld %ld %ld %s", r.left, r.top, r.right - r.left, r.bottom - r.top,
            monitor.primary ? "primary" : "secondary");
        const LONG row = (r.top + r.bottom) / 2, column = (r.left + r.right) / 2;
        for (LONG x = r.left; x < r.right; ++x)
            pixels.push_back({x, row});
        for (LONG y = r.top; y < r.bottom; ++y)
            pixels.push_back({column, y});
        for (const POINT corner : {POINT{r.left, r.top}, POINT{r.right - 1, r.top},
                                   POINT{r.left, r.bottom - 1}, POINT{r.right - 1, r.bottom - 1}})
            pixels.push_back(corner);
    }

    const RECT desktop = virtualDesktop();
    if (!createWindow(L"winbackend clicks", WS_POPUP, WS_EX_TOPMOST, desktop)) {
        say("cannot create the window: error %lu", GetLastError());
        return 1;
    }
    std::string error;
    const std::unique_ptr<Mouse> mouse = createSystemMouse(error);
    if (!mouse) {
        say("no mouse: %s", error.c_str());
        return 1;
    }

    size_t clicked = 0;
    int missed = 0, lost = 0;
    for (size_t i = 0; i < pixels.size() && lost < 10; ++i, ++clicked) {
        const POINT pixel = pixels[i];
        press = {};
        // As the run sends them: whole clicks, and now and then a lone move, press and release.
        if (i % 2) {
            mouse->clickAt(pixel.x, pixel.y);
        } else {
            mouse->moveTo(pixel.x, pixel.y);
            mouse->press(MouseButton::Left);
            mouse->release(MouseButton::Left);
        }
        if (!awaitClick()) {
            say("lost %ld %ld", pixel.x, pixel.y);
            ++lost;
        } else if (press.at.x != pixel.x || press.at.y != pixel.y) {
            say("missed %ld %ld at %ld %ld", pixel.x, pixel.y, press.at.x, press.at.y);
            ++missed;
        }
    }
    say("clicked %zu missed %d lost %d", clicked, missed, lost);
    return missed || lost ? 1 : 0;
}

// Blocks until the test closes this program's standard input.
void awaitEndOfInput()
{
    char buffer[64];
    DWORD read = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &read, nullptr) &&
           read > 0) {
    }
}

DWORD WINAPI quitAtEndOfInput(void *mainThread)
{
    awaitEndOfInput();
    PostThreadMessageW(DWORD(reinterpret_cast<uintptr_t>(mainThread)), WM_QUIT, 0, 0);
    return 0;
}

HotkeyBindings combinations()
{
    return {
        {Hotkey::StartStop, keyWith(toolkitF9, ControlModifier | ShiftModifier, "Ctrl+Shift+F9")},
        {Hotkey::CapturePointer, keyWith('K', AltModifier, "Alt+K")},
        {Hotkey::StopRuns, keyWith(toolkitF8, ShiftModifier, "Shift+F8")},
        {Hotkey::Record, keyWith('1', ControlModifier, "Ctrl+1")}};
}

HotkeyBindings sideButtons()
{
    return {{Hotkey::StopRuns, sideButton(1, "back")}, {Hotkey::Record, sideButton(2, "forward")}};
}

// Characters typed with Shift, and the keypad's + apart from the main keyboard's.
HotkeyBindings typedKeys()
{
    return {{Hotkey::StartStop, keyWith('!', 0, "!")},
            {Hotkey::CapturePointer, keyWith('+', KeypadModifier, "Num++")},
            {Hotkey::StopRuns, keyWith('+', 0, "+")}};
}

// Reports each press by the key's name as the program comes.
int holdHotkeys(const HotkeyBindings &bindings)
{
    std::vector<UnavailableHotkey> unavailable;
    const std::unique_ptr<HotkeyListener> listener = listenForHotkeys(
        bindings, [](Hotkey key) { say("pressed %s", hotkeyName(key)); }, unavailable);
    for (const UnavailableHotkey &reason : unavailable)
        say("unavailable %s", describe(reason).c_str());
    say(listener ? "listening" : "no hotkeys");
    awaitEndOfInput();
    return 0;
}

// Handles the windows' messages until the test closes standard input.
int handleMessagesUntilEndOfInput()
{
    const HANDLE quitter =
        CreateThread(nullptr, 0, quitAtEndOfInput,
                     reinterpret_cast<void *>(uintptr_t(GetCurrentThreadId())), 0, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    WaitForSingleObject(quitter, INFINITE);
    CloseHandle(quitter);
    return 0;
}

int showWindow(const char *title)
{
    std::wstring wideTitle(title, title + std::strlen(title));
    if (!createWindow(wideTitle.c_str(), WS_OVERLAPPEDWINDOW, 0, RECT{100, 100, 500, 400})) {
        say("cannot create the window: error %lu", GetLastError());
        return 1;
    }
    say("shown");
    return handleMessagesUntilEndOfInput();
}

int reportPressesEverywhere()
{
    const RECT desktop = virtualDesktop();
    if (!createWindow(L"winbackend presses", WS_POPUP, WS_EX_TOPMOST, desktop, reportPresses)) {
        say("cannot create the window: error %lu", GetLastError());
        return 1;
    }
    say("shown");
    return handleMessagesUntilEndOfInput();
}

void sayManifestSetting(const wchar_t *settingsNamespace, const wchar_t *name)
{
    wchar_t value[128];
    SIZE_T length = 0;
    if (QueryActCtxSettingsW(0, nullptr, settingsNamespace, name, value, 128, &length))
        say("%ls %ls", name, value);
    else
        say("%ls not declared (error %lu)", name, GetLastError());
}

int reportManifest()
{
    sayManifestSetting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness");
    sayManifestSetting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && std::strcmp(argv[1], "clicks") == 0)
        return clickEveryRowAndColumn();
    if (argc == 2 && std::strcmp(argv[1], "hotkeys") == 0)
        return holdHotkeys(defaultHotkeyBindings());
    if (argc == 2 && std::strcmp(argv[1], "combinations") == 0)
        return holdHotkeys(combinations());
    if (argc == 2 && std::strcmp(argv[1], "sidebuttons") == 0)
        return holdHotkeys(sideButtons());
    if (argc == 2 && std::strcmp(argv[1], "typed") == 0)
        return holdHotkeys(typedKeys());
    if (argc == 3 && std::strcmp(argv[1], "window") == 0)
        return showWindow(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "presses") == 0)
        return reportPressesEverywhere();
    if (argc == 2 && std::strcmp(argv[1], "manifest") == 0)
        return reportManifest();
    say("usage: winbackend clicks | hotkeys | combinations | sidebuttons | typed | window TITLE "
        "| presses | manifest");
    return 2;
}
