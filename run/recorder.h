// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clickrecorder.h"
#include "recording.h"

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>
#include <optional>
#include <string>

// A press on its way from the recorder's thread, with the time it reached the program.
struct ReceivedPress
{
    RecordedPress press;
    Recording::Clock::time_point received;
};
Q_DECLARE_METATYPE(ReceivedPress)

// What Record does: watches the user's clicks from start() to stop() and makes points of them.
// The presses come on the recorder's thread and are handed to this object's thread by a queued
// signal; those on the program's own windows (the user working the program, such as pressing
// Record to end it) are left out.
class Recorder : public QObject
{
    Q_OBJECT

public:
    // Whether a desktop position lies on one of the program's own windows.
    using OwnWindowAt = std::function<bool(QPoint)>;

    explicit Recorder(OwnWindowAt ownWindowAt, QObject *parent = nullptr);
    // Stops watching; what was recorded is dropped unless stop() took it.
    ~Recorder() override;

    // How clicks are watched; without one, start() says it cannot.
    void setFactory(ClickRecorderFactory factory);

    bool isRecording() const { return recording.has_value(); }
    int count() const { return recording ? recording->count() : 0; }

    // Begins watching; presses come in the device pixels of `desktop`. False, with the reason
    // in `why`, where the clicks cannot be watched.
    bool start(const DesktopLayout &desktop, QString &why);
    // Ends watching and gives the points of the presses made until now, the last waiting until
    // now, with `note`.
    QVector<ClickPoint> stop(const QString &note, const QRect &screen);

signals:
    void counted(int count); // a press was recorded
    // From the recorder's thread; only this object listens, queued.
    void received(const ReceivedPress &press);

private:
    void take(const ReceivedPress &press);

    OwnWindowAt ownWindowAt;
    ClickRecorderFactory factory;
    std::optional<Recording> recording;
    std::unique_ptr<ClickRecorder> recorder; // last: it stops before what it feeds goes
};
