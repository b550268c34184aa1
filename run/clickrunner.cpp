// SPDX-License-Identifier: MIT
#include "clickrunner.h"

#include "platform/mouse.h"

#include <QDebug>

#include <algorithm>
#include <chrono>

namespace {

// A run that falls further behind its schedule than this (the machine was suspended, say)
// carries on from its latest click instead of catching up with a burst of clicks.
constexpr std::chrono::milliseconds maximumLag{100};

} // namespace

ClickRunner::ClickRunner(PointList &points, Mouse &mouse) : points(points), mouse(mouse)
{
    points.setChangeListener([this] {
        // Taking the lock orders this wake after a waiting run's look at the list.
        std::lock_guard lock(mutex);
        wake.notify_all();
    });
}

ClickRunner::~ClickRunner()
{
    points.setChangeListener({});
    stop();
    for (std::thread &thread : threads)
        thread.join();
}

void ClickRunner::start()
{
    std::lock_guard lock(mutex);
    // Join the runs that have ended, so stopped runs do not pile up.
    threads.remove_if([this](std::thread &thread) {
        if (std::find(finished.begin(), finished.end(), thread.get_id()) == finished.end())
            return false;
        thread.join();
        return true;
    });
    finished.clear();

    if (runs == 0) {
        passes = 0;
        clicks = 0;
    }
    ++runs;
    startedSinceStop = true;
    threads.emplace_back([this, runGeneration = generation.load()] {
        clickLoop(runGeneration);
        std::lock_guard lock(mutex);
        --runs;
        finished.push_back(std::this_thread::get_id());
        progressed();
    });
}

void ClickRunner::stop()
{
    ++generation;
    // Taking the lock waits out a click under way, and orders the wake after a waiting run's
    // look at the generation.
    std::lock_guard lock(mutex);
    startedSinceStop = false;
    wake.notify_all();
}

int ClickRunner::activeRuns() const
{
    return runs;
}

ClickRunner::Progress ClickRunner::takeProgress()
{
    // Armed before the counters are read: a run that counts after this read finds the listener
    // armed (both are sequentially consistent), so no change goes untold.
    progressTaken = true;
    return {runs, passes, clicks};
}

void ClickRunner::setProgressListener(std::function<void()> listener)
{
    std::lock_guard lock(mutex);
    progressListener = std::move(listener);
}

void ClickRunner::progressed()
{
    // A plain load first: a run clicking at full speed only reads the flag while it is down.
    if (progressTaken.load() && progressTaken.exchange(false) && progressListener)
        progressListener();
}

bool ClickRunner::clicking() const
{
    std::lock_guard lock(mutex);
    return startedSinceStop;
}

void ClickRunner::setDesktopLayout(const DesktopLayout &layout)
{
    std::lock_guard lock(mutex);
    desktop = layout;
}

void ClickRunner::clickLoop(std::uint64_t runGeneration)
{
    using Clock = std::chrono::steady_clock;
    const auto stopped = [&] { return generation != runGeneration; };

    PointList::Cursor cursor(points);
    std::unique_lock lock(mutex);
    Clock::time_point due = Clock::now();
    for (;;) {
        bool clicked = false;
        for (;;) {
            // A click already due needs no timed wait, only a look at the stop state.
            if (due > Clock::now() ? wake.wait_until(lock, due, stopped) : stopped())
                return;
            const std::optional<ClickPoint> point = points.next(cursor);
            if (!point)
                break;
            const QPoint pixel = desktop.devicePixel({point->x, point->y});
            mouse.clickAt(pixel.x(), pixel.y());
            clicked = true;
            ++clicks;
            progressed();

            lock.unlock();
            qDebug("%d %d %d", point->absX, point->absY, point->ms);
            // The next click is due one delay after this one was due, not after it finished, so
            // the time the loop itself takes never adds up over many clicks.
            const std::chrono::milliseconds delay(std::max(point->ms, 0));
            due += delay;
            const Clock::time_point now = Clock::now();
            if (now - due > maximumLag)
                due = now + delay; // far behind: the schedule starts again from this click
            lock.lock();
        }
        if (clicked) {
            ++passes;
            progressed();
        } else {
            wake.wait(lock, [&] { return stopped() || points.size() > 0; });
            due = Clock::now();
        }
    }
}
