// SPDX-License-Identifier: MIT
#include "runcontrol.h"

#include "clicksession.h"
#include "platform/mouse.h"

#include <QPointer>

#include <utility>

// Decides when click runs may start, and starts and stops them for a session. start() asks
// refusalToStart(), which judges by current(), then begins the run at once or queues it until the
// mouse's permission answer comes; both ways meet in beginRuns(). stopAll() empties the queue and
// stops the runner, while begin() and end() mark an activity that holds starts back.
RunControl::RunControl(ClickSession &session, QObject *parent) : QObject(parent), session(session)
{}

Activity RunControl::current() const
{
    // A held activity outranks waiting starts and active runs, so refusalToStart() names it first.
    if (held != Activity::Idle)
        return held;
    if (!waiting.isEmpty())
        return Activity::AskingPermission;
    // Runs may also have ended by their options: then none is left.
    return startedSinceStop && session.runner().activeRuns() > 0 ? Activity::Running
                                                                 : Activity::Idle;
}

RunControl::Refusal RunControl::refusalToStart(const RunOptions &options) const
{
    switch (current()) {
    case Activity::Recording:
        return Refusal::Recording;
    case Activity::Picking:
        return Refusal::Picking;
    case Activity::Running:
    case Activity::AskingPermission:
        // Runs over listed points may join those already going or waiting; only one at the pointer
        // is turned away.
        return options.place == RunOptions::Place::Pointer ? Refusal::PointerRunGoing
                                                           : Refusal::None;
    case Activity::Idle:
        break;
    }
    return Refusal::None;
}

RunControl::Refusal RunControl::start(const RunOptions &options, ClickRunner::Finished whenFinished)
{
    if (const Refusal refusal = refusalToStart(options); refusal != Refusal::None)
        return refusal;
    Mouse &mouse = session.mouse();
    // While a question is open, a new start joins the queue even if the mouse is already prepared.
    if (mouse.prepared() && !asking) {
        beginRuns({{options, std::move(whenFinished)}});
        return Refusal::None;
    }
    waiting.append({options, std::move(whenFinished)});
    if (asking)
        return Refusal::None;
    // Set before prepare(), so that an answer given within the call still clears it. Later starts
    // see it and share the one question.
    asking = true;
    emit askingPermission();
    // The mouse outlives this; its answer may come after this is gone.
    QPointer<RunControl> self(this);
    mouse.prepare([self](bool granted, const std::string &why) {
        if (!self)
            return;
        self->asking = false;
        // Emptied before any signal or run, so that a start() made from a slot queues afresh
        // instead of being mixed with these.
        const QList<Waiting> runs = std::exchange(self->waiting, {});
        if (!granted) {
            emit self->permissionRefused(QString::fromStdString(why));
            return;
        }
        self->beginRuns(runs);
    });
    return Refusal::None;
}

void RunControl::beginRuns(const QList<Waiting> &runs)
{
    // Empty when stopAll() came before the answer: returning here keeps `startedSinceStop` false
    // and sends no runsBegun().
    if (runs.isEmpty())
        return;
    // A compositor's outputs can change without the toolkit noticing: take them as they are.
    session.refreshDesktop();
    for (const Waiting &run : runs)
        session.runner().start(run.options, run.whenFinished);
    startedSinceStop = true;
    emit runsBegun();
}

void RunControl::stopAll()
{
    waiting.clear(); // the answer to a question still open begins nothing
    startedSinceStop = false;
    session.runner().stop();
    emit runsStopped();
}

void RunControl::begin(Activity activity)
{
    held = activity;
}

void RunControl::end(Activity activity)
{
    // Only the activity that is held can be ended: end(Picking) during a recording changes
    // nothing.
    if (held == activity)
        held = Activity::Idle;
}
