// SPDX-License-Identifier: MIT
#include "recording.h"

#include <algorithm>
#include <limits>

namespace {

// Stores presses and converts them to click points, each with the wait that followed it. add()
// fixes the desktop position on arrival; points() takes the waits from neighbouring event times
// and the last one from the steady clock. Both kinds pass through milliseconds(), which keeps them
// between 0 and the largest int.
int milliseconds(long long count)
{
    return int(std::clamp<long long>(count, 0, std::numeric_limits<int>::max()));
}

} // namespace

Recording::Recording(DesktopLayout desktop) : desktop(std::move(desktop)) {}

QPoint Recording::desktopPosition(const RecordedPress &press) const
{
    return desktop.desktopPosition({press.x, press.y});
}

void Recording::add(const RecordedPress &press, Clock::time_point received)
{
    presses.append({desktopPosition(press), press.time, received});
}

QVector<ClickPoint> Recording::points(Clock::time_point ended, const QString &note,
                                      const QRect &screen) const
{
    QVector<ClickPoint> points;
    for (int i = 0; i < presses.size(); ++i) {
        const Press &press = presses.at(i);
        ClickPoint point;
        point.setX(press.position.x(), screen);
        point.setY(press.position.y(), screen);
        // With a next press, the gap is the difference of their times: 4294967290 followed by 5
        // gives 11 ms across the wrap.
        if (i + 1 < presses.size()) {
            // Unsigned: the system's clock wraps around, the difference does not.
            point.ms = milliseconds(std::uint32_t(presses.at(i + 1).time - press.time));
        } else {
            const auto waited = ended - press.received;
            point.ms = milliseconds(std::chrono::round<std::chrono::milliseconds>(waited).count());
        }
        point.note = note;
        points.append(point);
    }
    return points;
}
