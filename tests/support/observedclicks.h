// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QProcess>
#include <QVector>

class XvfbServer;

// Runs the click observer on a display and collects the left presses it reports.
class ObservedClicks
{
public:
    struct Press
    {
        QPoint position;
        qint64 microseconds; // monotonic, at the observer's receipt
        quint32 serverTime;  // the event's own time, in the server's milliseconds
    };

    ~ObservedClicks();
    // Starts watching; false with the reason when the observer could not start.
    bool start(const XvfbServer &server, QString *error);
    // Every press seen so far (reads what the observer has printed meanwhile).
    QVector<Press> presses();
    QVector<QPoint> positions();
    int count() { return presses().size(); }

private:
    void readLines();

    QProcess observer;
    QVector<Press> seen;
};
