// SPDX-License-Identifier: MIT
#include "clickrunner.h"

#include "platform/mouse.h"
#include "platform/windowstack.h"
#include "variation.h"

#include <QDebug>
#include <QLoggingCategory>

#include <algorithm>
#include <chrono>

namespace {

// A run that falls further behind its schedule than this (the machine was suspended, say)
// carries on from its latest click instead of catching up with a burst of clicks.
constexpr std::chrono::milliseconds maximumLag{100};
// A click kept off the program's own windows waits at least this long, so that a run held off
// them (the pointer resting on the window, at 0 ms) does not spin.
constexpr std::chrono::milliseconds keptOffPause{10};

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

void ClickRunner::start(const RunOptions &options, Finished whenFinished)
{
    RunOptions runOptions = options;
    if (runOptions.varies() && !runOptions.seed)
        runOptions.seed = freshSeed();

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
        keptOff = 0;
    }
    ++runs;
    const std::uint64_t runGeneration = generation;
    unended.push_back({runGeneration, RunLimits(runOptions, Clock::now())});
    const auto run = std::prev(unended.end());
    threads.emplace_back(
        [this, runGeneration, runOptions, run, whenFinished = std::move(whenFinished)] {
            RunSummary summary = clickLoop(runGeneration, runOptions, run->limits);
            {
                std::lock_guard lock(mutex);
                --runs;
                summary.rounds = run->limits.roundsDone();
                unended.erase(run);
                finished.push_back(std::this_thread::get_id());
                progressed();
            }
            if (whenFinished)
                whenFinished(summary);
        });
}

void ClickRunner::stop()
{
    ++generation;
    // Taking the lock waits out a click under way, and orders the wake after a waiting run's
    // look at the generation.
    std::lock_guard lock(mutex);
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
    return {runs, passes, clicks, keptOff};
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

std::optional<RunRemaining> ClickRunner::remaining() const
{
    std::lock_guard lock(mutex);
    // Runs start in the order of their generations: a stopped run is never after a going one.
    if (unended.empty() || unended.back().generation != generation)
        return std::nullopt;
    return unended.back().limits.remaining(Clock::now());
}

void ClickRunner::setDesktopLayout(const DesktopLayout &layout)
{
    std::lock_guard lock(mutex);
    desktop = layout;
}

void ClickRunner::setOwnWindows(const QVector<OwnWindow> &windows, WindowStack *stack)
{
    std::lock_guard lock(mutex);
    ownWindows = windows;
    windowStack = stack;
}

RunSummary ClickRunner::clickLoop(std::uint64_t runGeneration, const RunOptions &options,
                                  RunLimits &runLimits)
{
    const bool plain = options.plainClick();
    RandomSource random(options.seed.value_or(0));
    RunSummary summary;
    summary.seed = options.seed.value_or(0);
    const auto ended = [&] {
        summary.time = Clock::now() - runLimits.started();
        return summary;
    };

    // The per-click line is formatted only when the logging rules let it through: at 0 ms delays
    // the formatting alone would cost more than some systems take for the click.
    const QLoggingCategory *clickLines = QLoggingCategory::defaultCategory();
    PointList::Cursor cursor(points);
    std::unique_lock lock(mutex);
    Clock::time_point due = Clock::now();
    bool passClicked = false; // the pass under way has reached one of the list's rows
    for (;;) {
        // 1. Its time: a stop, or the end of the run's time, ends the run instead.
        if (!waitForTurn(due, runLimits, lock, runGeneration))
            return ended();

        // 2. Its row. At the end of the list the pass is over; with no rows, the run waits.
        const std::optional<Row> row = nextRow(cursor, options);
        if (!row) {
            if (passClicked) {
                ++passes;
                progressed();
                passClicked = false;
            } else {
                if (!waitForPoints(runLimits, lock, runGeneration))
                    return ended();
                due = Clock::now();
            }
            continue;
        }
        passClicked = !row->unlisted;

        // 3. Where it lands, and the click, unless that is on the program's own windows.
        const std::optional<QPoint> pixel = target(*row, options, random);
        const bool kept = landsOnOwnWindow(pixel);
        bool whole = true;
        if (kept)
            ++keptOff;
        else if (plain && pixel)
            mouse.clickAt(pixel->x(), pixel->y());
        else
            whole = clickWith(options, pixel, lock, runGeneration);

        // 4. What it counts for.
        if (!kept) {
            ++summary.clicks;
            ++clicks;
        }
        if (row->unlisted)
            ++passes; // the pass ends with its one click
        progressed();
        if (!whole)
            return ended(); // stopped while the button was held down
        if (row->lastRow)
            runLimits.roundDone(); // under the lock: remaining() reads it

        lock.unlock();
        if (!kept && clickLines && clickLines->isDebugEnabled())
            qDebug("%d %d %d", row->point.absX, row->point.absY, row->point.ms);
        if (row->lastRow && runLimits.roundsReached()) {
            passes += row->unlisted ? 0 : 1;
            return ended(); // the last click of the last pass: no delay after it
        }

        // 5. When the next is due: one delay after this one was due, not after it finished, so
        // the time the loop itself takes never adds up over many clicks.
        std::chrono::microseconds delay =
            options.jitterMs > 0 ? variedDelay(row->point.ms, options.jitterMs, random)
                                 : std::chrono::milliseconds(std::max(row->point.ms, 0));
        if (kept)
            delay = std::max<std::chrono::microseconds>(delay, keptOffPause);
        due += delay;
        const Clock::time_point now = Clock::now();
        if (now - due > maximumLag)
            due = now + delay; // far behind: the schedule starts again from this click
        lock.lock();
    }
}

bool ClickRunner::waitForTurn(Clock::time_point due, const RunLimits &limits, Lock &lock,
                              std::uint64_t runGeneration)
{
    const auto stopped = [&] { return generation != runGeneration; };
    // A click due at or after the end of the run's time never comes; the run ends on time.
    if (due >= limits.deadline()) {
        wake.wait_until(lock, limits.deadline(), stopped);
        return false;
    }
    // A click already due needs no timed wait, only a look at the stop state.
    if (due > Clock::now() ? wake.wait_until(lock, due, stopped) : stopped())
        return false;
    if (buttonHeld) {
        wake.wait(lock, [&] { return stopped() || !buttonHeld; });
        return !stopped();
    }
    return true;
}

std::optional<ClickRunner::Row> ClickRunner::nextRow(PointList::Cursor &cursor,
                                                     const RunOptions &options)
{
    Row row;
    if (std::optional<ClickPoint> point = points.next(cursor, &row.lastRow)) {
        row.point = *point;
        return row;
    }
    if (options.place != RunOptions::Place::Pointer || points.size() > 0)
        return std::nullopt;
    // At the pointer an empty list is one click after another, each a pass.
    row.point.ms = int(options.pointerDelay.count());
    row.lastRow = true;
    row.unlisted = true;
    return row;
}

bool ClickRunner::waitForPoints(const RunLimits &limits, Lock &lock, std::uint64_t runGeneration)
{
    const auto pointsOrStop = [&] { return generation != runGeneration || points.size() > 0; };
    if (!limits.hasDeadline())
        wake.wait(lock, pointsOrStop);
    else if (!wake.wait_until(lock, limits.deadline(), pointsOrStop))
        return false;
    return generation == runGeneration;
}

std::optional<QPoint> ClickRunner::target(const Row &row, const RunOptions &options,
                                          RandomSource &random)
{
    if (options.place == RunOptions::Place::Pointer)
        return std::nullopt;
    const QPoint position(row.point.x, row.point.y);
    const QPoint pixel = desktop.devicePixel(position);
    if (options.jitterPx <= 0)
        return pixel;
    return variedPixel(pixel, options.jitterPx, desktop.deviceArea(position), random);
}

bool ClickRunner::landsOnOwnWindow(std::optional<QPoint> pixel)
{
    if (ownWindows.isEmpty())
        return false; // a play, which has none: no look at the pointer either
    if (!pixel) {
        const std::optional<Mouse::Position> pointer = mouse.pointerPosition();
        if (!pointer)
            return pointerOverOwnWindow;
        pixel = QPoint(pointer->x, pointer->y);
    }
    std::vector<std::uint64_t> under;
    for (const OwnWindow &window : ownWindows) {
        if (window.area.contains(*pixel))
            under.push_back(window.id);
    }
    if (under.empty())
        return false;
    return !windowStack || windowStack->showsAt(under, pixel->x(), pixel->y());
}

bool ClickRunner::clickWith(const RunOptions &options, std::optional<QPoint> pixel, Lock &lock,
                            std::uint64_t runGeneration)
{
    const auto stopped = [&] { return generation != runGeneration; };
    if (pixel)
        mouse.moveTo(pixel->x(), pixel->y());
    for (int press = 0; press < (options.doubleClick ? 2 : 1); ++press) {
        mouse.press(options.button);
        bool stoppedWhileHeld = false;
        if (options.hold.count() > 0) {
            // The wait lets go of the lock, so that stop() can come in; the other runs keep
            // their hands off the mouse meanwhile.
            buttonHeld = true;
            stoppedWhileHeld = wake.wait_until(lock, Clock::now() + options.hold, stopped);
            buttonHeld = false;
            wake.notify_all();
        }
        mouse.release(options.button);
        if (stoppedWhileHeld)
            return false;
    }
    return true;
}
