// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QProcess>
#include <QVector>

class XvfbServer;

// Runs the click observer on a display and collects the presses (of the left, middle and right
// buttons) it reports, and the releases when asked.
class ObservedClicks
{
public:
    struct Press
    {
        QPoint position;
        qint64 microseconds; // monotonic, at the observer's receipt
        quint32 serverTime;  // the event's own time, in the server's milliseconds
        int button;          // 1 left, 2 middle, 3 right
    };

    ~ObservedClicks();
    // Starts watching, the releases too when asked; false with the reason when the observer
    // could not start.
    bool start(const XvfbServer &server, QString *error, bool withReleases = false);
    // The same on the display that `display` names.
    bool start(const QProcessEnvironment &display, QString *error, bool withReleases = false);
    // Every press seen so far (reads what the observer has printed meanwhile).
    QVector<Press> presses();
    QVector<QPoint> positions();
    int count() { return presses().size(); }
    // Every release seen so far, when watching them.
    QVector<Press> releases();

private:
    void readLines();

    QProcess observer;
    QVector<Press> seen;
    QVector<Press> released;
};
