// SPDX-License-Identifier: MIT
#pragma once

#include "run/clickrunner.h"
#include "run/runoptions.h"

#include <QList>
#include <QObject>
#include <QString>

class ClickSession;

// What the program is doing, one thing at a time: a run may not click into a recording or over
// the pick overlay, and a recording or the overlay may not take a run's clicks for the user's.
enum class Activity {
    Idle,
    AskingPermission, // a start waits for the user to allow clicks
    Running,          // a run may click
    Recording,
    Picking,
};

// The one owner of a process's click runs: it decides whether a run may start, starts it once
// the mouse may click (a desktop portal first asks the user), and ends every run. The window, its
// tray and keys, the command channel and a play without a window all go through it.
class RunControl : public QObject
{
    Q_OBJECT

public:
    explicit RunControl(ClickSession &session, QObject *parent = nullptr);

    Activity current() const;

    enum class Refusal {
        None,
        Recording,
        Picking,
        // A run at the pointer while runs go: it would click where they click, and with the
        // pointer on Start, over and over.
        PointerRunGoing,
    };
    Refusal refusalToStart(const RunOptions &options) const;
    // A run with `options`, now or once the user has allowed clicks; nothing, and the refusal,
    // where one holds. `whenFinished` is as ClickRunner::start() calls it.
    Refusal start(const RunOptions &options, ClickRunner::Finished whenFinished = {});
    // Ends every run of this process and every start still waiting for permission: once this
    // returns, nothing clicks until the next start().
    void stopAll();

    // The window's own activities, which hold starts back while they last.
    void begin(Activity activity);
    void end(Activity activity);

signals:
    void askingPermission();
    void permissionRefused(const QString &why);
    void runsBegun();
    void runsStopped();

private:
    struct Waiting
    {
        RunOptions options;
        ClickRunner::Finished whenFinished;
    };
    void beginRuns(const QList<Waiting> &runs);

    ClickSession &session;
    Activity held = Activity::Idle; // recording or picking
    bool asking = false;            // the mouse is asking the user
    QList<Waiting> waiting;         // starts waiting for the answer
    bool startedSinceStop = false;
};
