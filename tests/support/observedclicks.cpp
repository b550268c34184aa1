// SPDX-License-Identifier: MIT
#include "observedclicks.h"

#include "xvfbserver.h"

// Keeps a click observer running as a child process and turns the lines it prints into two growing
// lists, one of presses and one of releases. start() has to come first: it returns once the
// observer has said it is ready, so clicks made after it are recorded. Each query takes in what
// has arrived by then and returns the whole list so far.
ObservedClicks::~ObservedClicks()
{
    if (observer.state() != QProcess::NotRunning) {
        observer.kill();
        observer.waitForFinished();
    }
}

bool ObservedClicks::start(const XvfbServer &server, QString *error, bool withReleases)
{
    return start(server.environment(), error, withReleases);
}

bool ObservedClicks::start(const QProcessEnvironment &display, QString *error, bool withReleases)
{
    observer.setProcessEnvironment(display);
    observer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    observer.start(CLICKOBSERVER_PATH, withReleases ? QStringList{"--releases"} : QStringList());
    // Output may arrive in pieces, so this waits for a whole line; the ten seconds begin anew with
    // each piece.
    while (!observer.canReadLine()) {
        if (!observer.waitForReadyRead(10000)) {
            *error = "the click observer did not start: " + observer.errorString();
            return false;
        }
    }
    if (observer.readLine().trimmed() != "ready") {
        *error = "the click observer said something unexpected";
        return false;
    }
    return true;
}

QVector<ObservedClicks::Press> ObservedClicks::presses()
{
    // A zero timeout takes only what already waits in the pipe, so a click just made may be
    // missing until a later call.
    observer.waitForReadyRead(0);
    readLines();
    return seen;
}

QVector<QPoint> ObservedClicks::positions()
{
    QVector<QPoint> result;
    for (const Press &press : presses())
        result.append(press.position);
    return result;
}

QVector<ObservedClicks::Press> ObservedClicks::releases()
{
    observer.waitForReadyRead(0);
    readLines();
    return released;
}

void ObservedClicks::readLines()
{
    while (observer.canReadLine()) {
        const QList<QByteArray> fields = observer.readLine().simplified().split(' ');
        // "press 10 20 5000 70 1" becomes a left press at (10, 20); a shorter line or one of
        // another kind is dropped.
        if (fields.size() < 6 || (fields[0] != "press" && fields[0] != "release"))
            continue;
        (fields[0] == "press" ? seen : released)
            .append({QPoint(fields[1].toInt(), fields[2].toInt()), fields[3].toLongLong(),
                     fields[4].toUInt(), fields[5].toInt()});
    }
}
