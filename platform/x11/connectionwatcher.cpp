// SPDX-License-Identifier: MIT
#include "connectionwatcher.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <system_error>
#include <unistd.h>

namespace {

// Polls the X connections and the read end of a pipe on a thread of its own, calling `drain`
// between waits; the destructor writes to the pipe to end the loop, then joins the thread.
void reportStop(const std::string &what, const std::string &why)
{
    std::fprintf(stderr, "%s stopped: %s\n", what.c_str(), why.c_str());
}

} // namespace

ConnectionWatcher::ConnectionWatcher(std::string what, int connection, std::function<bool()> drain)
    : ConnectionWatcher(std::move(what), std::vector<int>{connection}, std::move(drain))
{}

ConnectionWatcher::ConnectionWatcher(std::string what, std::vector<int> connections,
                                     std::function<bool()> drain)
{
    // Without a pipe no thread starts, so `drain` is never called.
    if (::pipe(wakePipe) != 0) {
        reportStop(what, "cannot make a pipe: " + std::generic_category().message(errno));
        return;
    }
    std::vector<pollfd> watched;
    for (const int connection : connections)
        watched.push_back({connection, POLLIN, 0});
    watched.push_back({wakePipe[0], POLLIN, 0}); // last
    thread = std::thread([watched = std::move(watched), drain = std::move(drain),
                          what = std::move(what)]() mutable {
        // Draining comes before the first wait: Xlib may already have read events into its own
        // queue, where poll() cannot see them.
        while (drain()) {
            if (::poll(watched.data(), watched.size(), -1) < 0) {
                if (errno == EINTR)
                    continue; // a signal landed on this thread; the connections are as they were
                reportStop(what, "waiting for the X connection failed: " +
                                     std::generic_category().message(errno));
                return;
            }
            // Looked at before the connections, so that destruction ends the loop with no report
            // and no further drain.
            if (watched.back().revents)
                return;
            // poll() returns at once for a closed descriptor, so going on would spin.
            if (std::any_of(watched.begin(), watched.end() - 1, [](const pollfd &connection) {
                    return connection.revents & POLLNVAL;
                })) {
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
    // The pipe's ends stay open until the thread that polls them is gone.
    thread.join();
    ::close(wakePipe[0]);
    ::close(wakePipe[1]);
}
