// SPDX-License-Identifier: MIT
#include "connectionwatcher.h"

#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace {

void reportStop(const std::string &what, const std::string &why)
{
    std::fprintf(stderr, "%s stopped: %s\n", what.c_str(), why.c_str());
}

} // namespace

ConnectionWatcher::ConnectionWatcher(std::string what, int connection, std::function<bool()> drain)
{
    if (::pipe(wakePipe) != 0) {
        reportStop(what, "cannot make a pipe: " + std::generic_category().message(errno));
        return;
    }
    thread = std::thread([this, connection, drain = std::move(drain), what = std::move(what)] {
        pollfd watched[] = {{connection, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        while (drain()) {
            if (::poll(watched, 2, -1) < 0) {
                if (errno == EINTR)
                    continue; // a signal landed on this thread; the connection is as it was
                reportStop(what, "waiting for the X connection failed: " +
                                     std::generic_category().message(errno));
                return;
            }
            if (watched[1].revents)
                return;
            if (watched[0].revents & POLLNVAL) {
                reportStop(what, "the X connection is closed");
                return;
            }
        }
        reportStop(what, "the X connection was lost");
    });
}

ConnectionWatcher::~ConnectionWatcher()
{
    if (!thread.joinable())
        return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    thread.join();
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
}
