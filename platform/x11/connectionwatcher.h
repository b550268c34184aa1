// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <string>
#include <thread>
#include <vector>

// Serves connections to the X server on a thread of its own: calls `drain` at once and then
// whenever one of the connections has input, until `drain` returns false (a connection is lost)
// or the watcher is destroyed. A signal that lands on the thread does not end it. When the watch
// ends by itself, one line on stderr says that `what` has stopped and why.
class ConnectionWatcher
{
public:
    ConnectionWatcher(std::string what, int connection, std::function<bool()> drain);
    ConnectionWatcher(std::string what, std::vector<int> connections, std::function<bool()> drain);
    // Wakes the thread and waits for it; `drain` is not called again.
    ~ConnectionWatcher();

    ConnectionWatcher(const ConnectionWatcher &) = delete;
    ConnectionWatcher &operator=(const ConnectionWatcher &) = delete;

private:
    int wakePipe[2] = {-1, -1};
    std::thread thread;
};
