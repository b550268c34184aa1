// SPDX-License-Identifier: MIT
// Watches an X server and prints one line for every press of the left, middle or right button
// (1, 2, 3) it delivers, and with --releases for every release as well:
//   press <x> <y> <monotonic microseconds at receipt> <server milliseconds> <button>
//   release <x> <y> <monotonic microseconds at receipt> <server milliseconds> <button>
// The position is the one the event itself carries, taken from the server's event stream with
// the RECORD extension, so nothing is missed and no later move can blur it. Prints "ready" once
// recording has begun.
//
// The server keeps recorded data in a buffer that it sends only when it flushes output to some
// client, so the observer also takes raw button presses and releases on a second connection: each
// is output to us and makes the server flush the recorded event along with it.
#include <X11/Xlib.h>
// Xlib.h first: the extension headers build on its types.

#include <X11/extensions/record.h>
#include <X11/extensions/XInput2.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <poll.h>

namespace {

long long monotonicMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}

void onRecorded(XPointer, XRecordInterceptData *data)
{
    if (data->category == XRecordStartOfData) {
        std::printf("ready\n");
    } else if (data->category == XRecordFromServer) {
        const auto *event = reinterpret_cast<const xEvent *>(data->data);
        const int type = event->u.u.type & 0x7f;
        const int button = event->u.u.detail;
        // Buttons 4 to 7 are the wheel's steps.
        if ((type == ButtonPress || type == ButtonRelease) && button >= Button1 &&
            button <= Button3)
            std::printf("%s %d %d %lld %lu %d\n", type == ButtonPress ? "press" : "release",
                        event->u.keyButtonPointer.rootX, event->u.keyButtonPointer.rootY,
                        monotonicMicroseconds(),
                        static_cast<unsigned long>(event->u.keyButtonPointer.time), button);
    }
    XRecordFreeData(data);
}

} // namespace

int main(int argc, char *argv[])
{
    // Releases double the stream; only the tests that look at them ask for them.
    const bool releases = argc > 1 && std::strcmp(argv[1], "--releases") == 0;
    Display *control = XOpenDisplay(nullptr);
    Display *data = XOpenDisplay(nullptr);
    if (!control || !data) {
        std::fprintf(stderr, "clickobserver: cannot open the display\n");
        return 1;
    }
    int major, minor;
    if (!XRecordQueryVersion(control, &major, &minor)) {
        std::fprintf(stderr, "clickobserver: the X server has no RECORD extension\n");
        return 1;
    }
    XRecordRange *range = XRecordAllocRange();
    range->device_events.first = ButtonPress;
    range->device_events.last = releases ? ButtonRelease : ButtonPress;
    XRecordClientSpec clients = XRecordAllClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);

    unsigned char maskBits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(maskBits, XI_RawButtonPress);
    XISetMask(maskBits, XI_RawButtonRelease);
    XIEventMask mask = {XIAllMasterDevices, sizeof maskBits, maskBits};
    XISelectEvents(control, DefaultRootWindow(control), &mask, 1);
    XSync(control, False);

    if (!XRecordEnableContextAsync(data, context, onRecorded, nullptr)) {
        std::fprintf(stderr, "clickobserver: cannot start recording\n");
        return 1;
    }
    pollfd connections[] = {{ConnectionNumber(data), POLLIN, 0},
                            {ConnectionNumber(control), POLLIN, 0}};
    for (;;) {
        XRecordProcessReplies(data);
        // One write for all the lines of what came in: a line at a time, an observer behind a
        // fast run spent its time in writes while the server's backlog of recorded events grew.
        std::fflush(stdout);
        while (XPending(control)) {
            XEvent event;
            XNextEvent(control, &event); // only the wake-ups; the recorded press says it all
        }
        if (poll(connections, 2, -1) < 0)
            return 1;
    }
}
