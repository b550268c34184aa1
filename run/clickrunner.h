#pragma once

#include "points/desktoplayout.h"
#include "points/pointlist.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

class Mouse;

// Replays a point list through a mouse. Each run walks the list: it moves to a point, clicks
// the left button, waits the point's delay, goes on with the next row, and after the last row
// starts over, until it is stopped. The list is read again before every row, so changes take
// effect at the rows concerned. Each run has a thread of its own.
//
// A point's x and y are desktop coordinates; the desktop layout tells which device pixel they
// stand for.
class ClickRunner
{
public:
    ClickRunner(PointList &points, Mouse &mouse);
    // Stops every run and returns once none of them can touch the list or the mouse again.
    ~ClickRunner();

    ClickRunner(const ClickRunner &) = delete;
    ClickRunner &operator=(const ClickRunner &) = delete;

    // Begins one more run; its first click comes at once. Runs are independent of each other.
    void start();
    // Ends every run started so far and wakes any that is waiting, so no further click comes
    // from them. Runs started later are not affected.
    void stop();

    // Runs started and not yet finished.
    int activeRuns() const;
    // Whether a run started since the last stop() goes on, and may click again. Runs end only
    // when stopped, so this is false as soon as stop() returns.
    bool clicking() const;

    // The monitors as they are now; clicks from here on use them.
    void setDesktopLayout(const DesktopLayout &layout);

private:
    void clickLoop(std::uint64_t generation);

    PointList &points;
    Mouse &mouse;

    // Held from a run's look at the stop state to the end of its click, so no click begins once
    // stop() has returned, and two runs never interleave a move with another run's press.
    mutable std::mutex mutex;
    std::condition_variable wake; // a stop or a changed list
    DesktopLayout desktop;
    // Every stop moves this on; a run lives only as long as it equals the value it started with.
    // Atomic, so that a run looping with 0 ms delays sees a stop at its next check even while
    // stop() still waits for the lock.
    std::atomic<std::uint64_t> generation{0};
    int runs = 0;
    bool startedSinceStop = false;
    std::vector<std::thread::id> finished; // runs whose threads are ready to be joined

    std::list<std::thread> threads; // only start() and the destructor touch these
};
