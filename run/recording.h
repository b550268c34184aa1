// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clickrecorder.h"
#include "points/clickpoint.h"
#include "points/desktoplayout.h"

#include <QList>
#include <QPoint>

#include <chrono>

// The user's presses during one recording, becoming the click points that replay them: each
// where it was pressed, waiting as long as the user did until the next press, the last until
// the recording ended.
class Recording
{
public:
    using Clock = std::chrono::steady_clock;

    // Presses come in the device pixels of `desktop`.
    explicit Recording(DesktopLayout desktop);

    // Where `press` lies in desktop coordinates, the coordinates of the points.
    QPoint desktopPosition(const RecordedPress &press) const;
    // Takes a press, which reached the program at `received`. Presses come in the order made.
    void add(const RecordedPress &press, Clock::time_point received);
    int count() const { return presses.size(); }

    // The points of the presses so far, with `note`, for a recording that ended at `ended`.
    // The gaps between presses come from the system's event times; the last point's wait, which
    // has no press to end it, from the time the last press was received.
    QVector<ClickPoint> points(Clock::time_point ended, const QString &note,
                               const QRect &screen) const;

private:
    struct Press
    {
        QPoint position;
        std::uint32_t time;
        Clock::time_point received;
    };

    DesktopLayout desktop;
    QList<Press> presses;
};
