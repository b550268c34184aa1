#include "connectionwatcher.h"

#include <poll.h>
#include <unistd.h>

ConnectionWatcher::ConnectionWatcher(int connection, std::function<bool()> drain)
{
    if (::pipe(wakePipe) != 0)
        return;
    thread = std::thread([this, connection, drain = std::move(drain)] {
        pollfd watched[] = {{connection, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
        while (drain() && ::poll(watched, 2, -1) >= 0 && !watched[1].revents) {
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
