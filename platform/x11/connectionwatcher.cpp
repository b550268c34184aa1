#include "connectionwatcher.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

ConnectionWatcher::ConnectionWatcher(int connection, std::function<bool()> drain)
    : ConnectionWatcher(std::vector<int>{connection}, std::move(drain))
{}

ConnectionWatcher::ConnectionWatcher(std::vector<int> connections, std::function<bool()> drain)
{
    if (::pipe(wakePipe) != 0)
        return;
    std::vector<pollfd> watched;
    for (const int connection : connections)
        watched.push_back({connection, POLLIN, 0});
    watched.push_back({wakePipe[0], POLLIN, 0}); // last
    thread = std::thread([watched = std::move(watched), drain = std::move(drain)]() mutable {
        while (drain()) {
            int ready;
            do // a signal handled on this thread is no reason to stop serving
                ready = ::poll(watched.data(), watched.size(), -1);
            while (ready < 0 && errno == EINTR);
            if (ready < 0 || watched.back().revents)
                return;
        }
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
