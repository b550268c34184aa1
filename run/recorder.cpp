// SPDX-License-Identifier: MIT
#include "recorder.h"

#include <QCoreApplication>

// Turns presses reported by a click recorder into replayable points. The factory's callback stamps
// each press and emits a signal, whose queued connection brings it to take() on this object's
// thread; there, presses over the program's own windows are dropped and the rest go into the
// recording. stop() ends the source, flushes what is still queued and only then reads the points.
Recorder::Recorder(OwnWindowAt ownWindowAt, QObject *parent)
    : QObject(parent), ownWindowAt(std::move(ownWindowAt))
{
    qRegisterMetaType<ReceivedPress>();
    connect(this, &Recorder::received, this, &Recorder::take, Qt::QueuedConnection);
}

Recorder::~Recorder() = default;

void Recorder::setFactory(ClickRecorderFactory recorderFactory)
{
    factory = std::move(recorderFactory);
}

bool Recorder::start(const DesktopLayout &desktop, QString &why)
{
    std::string error = "this build cannot watch clicks";
    if (factory) {
        recorder = factory(
            [this](const RecordedPress &press) {
                emit received({press, Recording::Clock::now()});
            },
            error);
    }
    if (!recorder) {
        why = QString::fromStdString(error);
        return false;
    }
    // Nothing is lost by creating this after the recorder: queued presses reach take() only once
    // the event loop runs again.
    recording.emplace(desktop);
    return true;
}

QVector<ClickPoint> Recorder::stop(const QString &note, const QRect &screen)
{
    if (!recording)
        return {};
    // Taken before the teardown, so that the time it needs does not lengthen the last point's
    // wait.
    const auto ended = Recording::Clock::now();
    // Must precede the flush, or a press posted after it would miss the points; `recording` must
    // outlive both, since take() drops presses without it.
    recorder.reset();
    // Those made before the end that had not come through yet.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    const QVector<ClickPoint> points = recording->points(ended, note, screen);
    recording.reset();
    return points;
}

void Recorder::take(const ReceivedPress &received)
{
    if (!recording || ownWindowAt(recording->desktopPosition(received.press)))
        return;
    recording->add(received.press, received.received);
    emit counted(recording->count());
}
