// SPDX-License-Identifier: MIT
#include "waylandpresses.h"

#include "swayserver.h"

#include <QDeadlineTimer>

// Runs the observer program on a SwayServer and parses its lines. start must succeed first: it
// consumes everything up to "ready", and presses then appends what follows to the list that
// waitForCount measures. The destructor waits after the kill so that no running process is left to
// QProcess.
WaylandPresses::~WaylandPresses()
{
    if (observer.state() != QProcess::NotRunning) {
        observer.kill();
        observer.waitForFinished();
    }
}

bool WaylandPresses::start(const SwayServer &server, QString *error)
{
    observer.setProcessEnvironment(server.environment());
    observer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    observer.start(WAYLANDOBSERVER_PATH, QStringList());
    for (;;) {
        while (!observer.canReadLine()) {
            // The limit applies to each wait, not to the whole start.
            if (!observer.waitForReadyRead(20000)) {
                *error =
                    "the Wayland observer did not get its windows up: " + observer.errorString();
                return false;
            }
        }
        // "output HEADLESS-2 1280 0 640 360 2" has seven fields and gives QRect(1280, 0, 640, 360)
        // with scale 2.
        const QList<QByteArray> fields = observer.readLine().simplified().split(' ');
        if (fields.value(0) == "ready")
            return true;
        if (fields.size() == 7 && fields[0] == "output")
            outputMap.insert(
                QString::fromUtf8(fields[1]),
                {QRect(fields[2].toInt(), fields[3].toInt(), fields[4].toInt(), fields[5].toInt()),
                 fields[6].toInt()});
    }
}

QVector<WaylandPresses::Press> WaylandPresses::presses()
{
    // A zero timeout collects what has arrived without blocking; an incomplete line stays buffered
    // for a later call.
    observer.waitForReadyRead(0);
    while (observer.canReadLine()) {
        const QList<QByteArray> fields = observer.readLine().simplified().split(' ');
        if (fields.size() == 5 && fields[0] == "press")
            seen.append({QString::fromUtf8(fields[1]), QPoint(fields[2].toInt(), fields[3].toInt()),
                         fields[4].toLongLong()});
    }
    return seen;
}

bool WaylandPresses::waitForCount(int wanted, int timeoutMs)
{
    // A failed wait means timeout or an ended observer, so the count is checked once more.
    for (QDeadlineTimer deadline(timeoutMs); presses().size() < wanted;)
        if (!observer.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0))))
            return presses().size() >= wanted;
    return true;
}

QString toString(const WaylandPresses::Press &press)
{
    return QStringLiteral("%1 (%2, %3)")
        .arg(press.output)
        .arg(press.pixel.x())
        .arg(press.pixel.y());
}
