#pragma once

#include <functional>
#include <thread>
#include <vector>

// Serves connections to the X server on a thread of its own: calls `drain` at once and then
// whenever one of the connections has input, until `drain` returns false or the watcher is
// destroyed.
class ConnectionWatcher
{
public:
    ConnectionWatcher(int connection, std::function<bool()> drain);
    ConnectionWatcher(std::vector<int> connections, std::function<bool()> drain);
    // Wakes the thread and waits for it; `drain` is not called again.
    ~ConnectionWatcher();

    ConnectionWatcher(const ConnectionWatcher &) = delete;
    ConnectionWatcher &operator=(const ConnectionWatcher &) = delete;

private:
    int wakePipe[2] = {-1, -1};
    std::thread thread;
};
