// SPDX-License-Identifier: MIT
#pragma once

#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QVector>

class SwayServer;

// Runs the Wayland observer on a compositor: a full-screen window on every output, reporting
// each left press in the pixels of the output it landed on.
class WaylandPresses
{
public:
    struct Press
    {
        QString output;
        QPoint pixel;
        qint64 microseconds; // monotonic, at the observer's receipt
        bool operator==(const Press &other) const
        {
            return output == other.output && pixel == other.pixel;
        }
    };
    struct Output
    {
        QRect geometry; // layout coordinates
        int scale;
    };

    ~WaylandPresses();
    // Starts the observer and waits until its windows are up; false with the reason when not.
    // The seat must have a pointer by then: start the mouse first.
    bool start(const SwayServer &server, QString *error);
    // The outputs by name, as the observer saw them.
    QMap<QString, Output> outputs() const { return outputMap; }
    // Every press seen so far.
    QVector<Press> presses();
    int count() { return presses().size(); }
    // Waits until `count` presses have come; false when they have not within `timeoutMs`.
    bool waitForCount(int count, int timeoutMs = 10000);

private:
    QProcess observer;
    QMap<QString, Output> outputMap;
    QVector<Press> seen;
};

QString toString(const WaylandPresses::Press &press);
