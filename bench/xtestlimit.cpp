// SPDX-License-Identifier: MIT
// The limit reference on X11: the same three XTest requests per click as the program sends, in a
// bare loop, synced with the server after each click. With a delay, each click is due DELAY ms
// after the one before was due, and the loop sleeps until then with the call a click run sleeps
// with (a condition variable's wait_until on the steady clock): its intervals show how closely
// this machine keeps to a schedule at all.
//
//   xtestlimit X Y CLICKS [DELAY_MS]
#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <X11/extensions/XTest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: xtestlimit X Y CLICKS [DELAY_MS]\n");
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const long clicks = std::atol(argv[3]);
    const std::chrono::milliseconds delay(argc == 5 ? std::atoi(argv[4]) : 0);

    std::mutex mutex;
    std::condition_variable nobodyWakes; // each wait lasts until its deadline
    std::unique_lock lock(mutex);
    auto due = std::chrono::steady_clock::now();
    for (long i = 0; i < clicks; ++i) {
        if (due > std::chrono::steady_clock::now()) {
            while (nobodyWakes.wait_until(lock, due) == std::cv_status::no_timeout) {
            }
        }
        XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
        XTestFakeButtonEvent(display, Button1, True, CurrentTime);
        XTestFakeButtonEvent(display, Button1, False, CurrentTime);
        XSync(display, False);
        due += delay;
    }
    XCloseDisplay(display);
    return 0;
}
