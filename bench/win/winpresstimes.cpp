// SPDX-License-Identifier: MIT
// The observer of clicks under USER32: a window over the whole desktop that writes "ready", then
// "press X Y MICROSECONDS" for each left press it receives, and ends after PRESSES of them, or
// when none has come for ten seconds.
//
//   winpresstimes PRESSES

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

int wanted = 0;
int seen = 0;
LARGE_INTEGER frequency;

LRESULT CALLBACK reportPress(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        PostQuitMessage(1);
        return 0;
    }
    if (message != WM_LBUTTONDOWN)
        return DefWindowProcW(window, message, wParam, lParam);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    POINT at{short(LOWORD(lParam)), short(HIWORD(lParam))};
    ClientToScreen(window, &at);
    std::printf("press %ld %ld %lld\n", at.x, at.y, now.QuadPart * 1000000 / frequency.QuadPart);
    SetTimer(window, 1, 10000, nullptr); // ten seconds from this press
    if (++seen == wanted) {
        std::fflush(stdout);
        PostQuitMessage(0);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 || (wanted = std::atoi(argv[1])) < 1) {
        std::fprintf(stderr, "usage: winpresstimes PRESSES\n");
        return 2;
    }
    QueryPerformanceFrequency(&frequency);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = reportPress;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"winpresstimes";
    RegisterClassW(&windowClass);
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const HWND window = CreateWindowExW(
        WS_EX_TOPMOST, windowClass.lpszClassName, L"winpresstimes", WS_POPUP | WS_VISIBLE, left,
        top, GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN), nullptr,
        nullptr, windowClass.hInstance, nullptr);
    if (!window) {
        std::fprintf(stderr, "cannot create the window: error %lu\n", GetLastError());
        return 1;
    }
    SetTimer(window, 1, 60000, nullptr); // the first press may take the clicker's start
    std::printf("ready\n");
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    std::fflush(stdout);
    return int(message.wParam);
}
