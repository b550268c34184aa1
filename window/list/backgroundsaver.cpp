// SPDX-License-Identifier: MIT
#include "backgroundsaver.h"

BackgroundSaver::BackgroundSaver(Save save, Saved saved)
    : saveList(std::move(save)), saved(std::move(saved)), thread([this] { run(); })
{}

BackgroundSaver::~BackgroundSaver()
{
    {
        std::lock_guard lock(mutex);
        ending = true;
    }
    changed.notify_all();
    thread.join();
}

void BackgroundSaver::save(QVector<ClickPoint> points)
{
    {
        std::lock_guard lock(mutex);
        waiting = std::move(points);
        ++handed;
    }
    changed.notify_all();
}

SaveOutcome BackgroundSaver::saveAndWait(QVector<ClickPoint> points)
{
    std::unique_lock lock(mutex);
    waiting = std::move(points);
    awaited = ++handed;
    changed.notify_all();
    changed.wait(lock, [this] { return done >= awaited; });
    return awaitedOutcome;
}

void BackgroundSaver::run()
{
    std::unique_lock lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return waiting || ending; });
        if (!waiting)
            return; // ending, and everything handed over is saved
        const QVector<ClickPoint> points = std::move(*waiting);
        waiting.reset();
        const std::uint64_t number = handed;
        const bool waitedFor = number == awaited;
        lock.unlock();
        const SaveOutcome outcome = saveList(points);
        if (!waitedFor)
            saved(outcome);
        lock.lock();
        done = number;
        if (waitedFor)
            awaitedOutcome = outcome;
        changed.notify_all();
    }
}
