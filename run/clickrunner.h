// SPDX-License-Identifier: MIT
#pragma once

#include "points/desktoplayout.h"
#include "points/pointlist.h"
#include "runlimits.h"
#include "runoptions.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <QRect>
#include <QVector>
#include <thread>
#include <vector>

class Mouse;
class WindowStack;
class RandomSource;

// Replays a point list through a mouse. Each run walks the list: it moves to a point, clicks
// (the left button by default), waits the point's delay, goes on with the next row, and after
// the last row starts over, until it is stopped or its options end it. The list is read again
// before every row, so changes take effect at the rows concerned. Each run has a thread of its
// own.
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

    using Finished = std::function<void(const RunSummary &)>;

    // Begins one more run with these options, which it keeps to its end; its first click comes
    // at once. Runs are independent of each other. `whenFinished` is called on the run's thread
    // once it has ended, with no lock held.
    void start(const RunOptions &options = {}, Finished whenFinished = {});
    // Ends every run started so far and wakes any that is waiting, so no further click comes
    // from them (a button held down is let go). Runs started later are not affected.
    void stop();
    // Does the first half of stop() and nothing else, so that a signal handler may call it: the
    // runs click no more from now on, but a waiting one notices only when stop() wakes it or its
    // wait ends.
    void stopFromSignalHandler() { ++generation; }

    // Runs started and not yet finished.
    int activeRuns() const;

    // The program's own windows: a run's click on one would work the program itself (a click on
    // Start would start another run), so it is not made where one of them shows; the run goes on
    // as if it had clicked, and counts it as kept off. `stack` tells where another program's
    // window covers them; without one, their areas count wherever they are.
    struct OwnWindow
    {
        QRect area;       // in device pixels
        std::uint64_t id; // the system's handle of the top-level window
    };
    void setOwnWindows(const QVector<OwnWindow> &windows, WindowStack *stack);
    // Whether the pointer is over one of them, for a mouse that cannot tell where the pointer is:
    // a run at the pointer keeps its clicks off while it is.
    void setPointerOverOwnWindow(bool over) { pointerOverOwnWindow = over; }

    // What the runs have done since the latest Start that found none going.
    struct Progress
    {
        int runs = 0;              // runs going
        std::uint64_t passes = 0;  // passes through the list completed, by all runs together
        std::uint64_t clicks = 0;  // clicks made, by all runs together
        std::uint64_t keptOff = 0; // clicks not made, as they would have landed on own windows
    };
    // The progress now. It also arms the progress listener for the next change.
    Progress takeProgress();
    // Called on a run's thread when a run has clicked or ended after takeProgress(), once until
    // the next takeProgress(); so someone showing the progress is told of it at the rate they
    // take it, however fast the runs click. It must return quickly: a run waits for it.
    void setProgressListener(std::function<void()> listener);
    // What is left of the run started last of those still going; nothing when none is.
    std::optional<RunRemaining> remaining() const;

    // The monitors as they are now; clicks from here on use them.
    void setDesktopLayout(const DesktopLayout &layout);

private:
    using Clock = std::chrono::steady_clock;
    using Lock = std::unique_lock<std::mutex>;

    RunSummary clickLoop(std::uint64_t generation, const RunOptions &options, RunLimits &limits);

    // The steps of one click, under the lock.
    struct Row
    {
        ClickPoint point;
        bool lastRow = false;
        bool unlisted = false; // at the pointer with an empty list: a click of its own, a pass
    };
    // Waits until `due`; false when the run is to end first: stopped, or its time is up.
    bool waitForTurn(Clock::time_point due, const RunLimits &limits, Lock &lock,
                     std::uint64_t runGeneration);
    std::optional<Row> nextRow(PointList::Cursor &cursor, const RunOptions &options);
    // Waits for the list to have points; false when the run is to end first.
    bool waitForPoints(const RunLimits &limits, Lock &lock, std::uint64_t runGeneration);
    // The device pixel a row's click goes to; none at the pointer.
    std::optional<QPoint> target(const Row &row, const RunOptions &options, RandomSource &random);
    bool landsOnOwnWindow(std::optional<QPoint> pixel);
    // A click other than a plain one, at `pixel` or, without one, where the pointer is; false
    // when a stop came while the button was held down.
    bool clickWith(const RunOptions &options, std::optional<QPoint> pixel, Lock &lock,
                   std::uint64_t runGeneration);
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
    static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "stopFromSignalHandler()");
    // A run holding a button down waits without the lock; no other run clicks meanwhile.
    bool buttonHeld = false;
    std::atomic<int> runs{0}; // changed under the lock, read without it
    QVector<OwnWindow> ownWindows;
    WindowStack *windowStack = nullptr;
    std::atomic<bool> pointerOverOwnWindow{false};
    struct UnendedRun
    {
        std::uint64_t generation; // that it started in: it goes while this is the current one
        RunLimits limits;
    };
    std::list<UnendedRun> unended;         // runs whose threads go on, in the order they started
    std::vector<std::thread::id> finished; // runs whose threads are ready to be joined

    // Read without the lock, so that showing them never holds up a run.
    std::atomic<std::uint64_t> passes{0};
    std::atomic<std::uint64_t> clicks{0};
    std::atomic<std::uint64_t> keptOff{0};
    std::atomic<bool> progressTaken{true}; // the listener is armed
    std::function<void()> progressListener;

    std::list<std::thread> threads; // only start() and the destructor touch these
};
