// SPDX-License-Identifier: MIT
#pragma once

#include "points/clickpoint.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// What one save came to: saved, or why not, as the window shows it and as stderr is told.
struct SaveOutcome
{
    bool saved = false;
    QString notice;
    QString logLine;
};

// Saves lists on a thread of its own, one after another, so that the window goes on while a long
// list is written and synced. A list handed over while another waits replaces it: only the
// latest is saved next.
class BackgroundSaver
{
public:
    using Save = std::function<SaveOutcome(const QVector<ClickPoint> &)>;
    using Saved = std::function<void(const SaveOutcome &)>;

    // `save` and `saved` run on the saver's thread; `saved` is told the outcome of every save but
    // those that saveAndWait() waits for.
    BackgroundSaver(Save save, Saved saved);
    // Saves what waits, then ends the thread.
    ~BackgroundSaver();
    BackgroundSaver(const BackgroundSaver &) = delete;
    BackgroundSaver &operator=(const BackgroundSaver &) = delete;

    // Returns at once.
    void save(QVector<ClickPoint> points);
    // Returns once `points` are saved, with the outcome.
    SaveOutcome saveAndWait(QVector<ClickPoint> points);

private:
    void run();

    const Save saveList;
    const Saved saved;
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by the mutex: the list that waits, how many were handed over and how many of them
    // are done with (saved, or replaced by a later one), the one waited for and its outcome.
    std::optional<QVector<ClickPoint>> waiting;
    std::uint64_t handed = 0;
    std::uint64_t done = 0;
    std::uint64_t awaited = 0;
    SaveOutcome awaitedOutcome;
    bool ending = false;
    std::thread thread; // last: it starts once the rest is there
};
