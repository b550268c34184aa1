// SPDX-License-Identifier: MIT
#pragma once

#include "points/desktoplayout.h"
#include "points/pointlist.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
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

    // What the runs have done since the latest Start that found none going.
    struct Progress
    {
        int runs = 0;             // runs going
        std::uint64_t passes = 0; // passes through the list completed, by all runs together
        std::uint64_t clicks = 0; // clicks made, by all runs together
    };
    // The progress now. It also arms the progress listener for the next change.
    Progress takeProgress();
    // Called on a run's thread when a run has clicked or ended after takeProgress(), once until
    // the next takeProgress(); so someone showing the progress is told of it at the rate they
    // take it, however fast the runs click. It must return quickly: a run waits for it.
    void setProgressListener(std::function<void()> listener);

    // The monitors as they are now; clicks from here on use them.
    void setDesktopLayout(const DesktopLayout &layout);

private:
    void clickLoop(std::uint64_t generation);
    void progressed(); // under the lock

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
    std::atomic<int> runs{0}; // changed under the lock, read without it
    bool startedSinceStop = false;
    std::vector<std::thread::id> finished; // runs whose threads are ready to be joined

    // Read without the lock, so that showing them never holds up a run.
    std::atomic<std::uint64_t> passes{0};
    std::atomic<std::uint64_t> clicks{0};
    std::atomic<bool> progressTaken{true}; // the listener is armed
    std::function<void()> progressListener;

    std::list<std::thread> threads; // only start() and the destructor touch these
};
