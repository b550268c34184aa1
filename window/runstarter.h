// SPDX-License-Identifier: MIT
#pragma once

#include "run/runoptions.h"

#include <QList>
#include <QObject>

class ClickRunner;
class Mouse;
class QLabel;

// Starts click runs once the mouse may click. Most mice may at once; a desktop portal first asks
// the user, and meanwhile `status` says so, and says so too when the answer is no. `status` also
// carries the mouse's one-time notice of what it can reach.
class RunStarter : public QObject
{
    Q_OBJECT

public:
    RunStarter(Mouse &mouse, ClickRunner &runner, QLabel *status, QObject *parent);

    // What Start does: a run with `options` now, or once the user has allowed clicks.
    void start(const RunOptions &options);
    // What Stop adds: presses of Start still waiting for permission begin no run.
    void cancel();
    // Whether presses of Start wait for permission.
    bool waiting() const { return !waitingRuns.isEmpty(); }

signals:
    void runsBegun();

private:
    void show(const QString &text);
    void beginRuns(const QList<RunOptions> &runs);

    Mouse &mouse;
    ClickRunner &runner;
    QLabel *status;
    QList<RunOptions> waitingRuns; // presses of Start waiting for permission
    bool asking = false;
};
