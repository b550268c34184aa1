// SPDX-License-Identifier: MIT
#pragma once

#include "run/runoptions.h"

#include <QList>
#include <QObject>

class ActivityState;
class ClickSession;
class QLabel;

// Starts click runs once the mouse may click. Most mice may at once; a desktop portal first asks
// the user, and meanwhile `status` says so, and says so too when the answer is no. While it asks
// the window's activity is asking for permission; when the answer comes, the runs begin only if
// the activity allows a start. `status` also carries the mouse's one-time notice of what it can
// reach.
class RunStarter : public QObject
{
    Q_OBJECT

public:
    RunStarter(ClickSession &session, ActivityState &activity, QLabel *status, QObject *parent);

    // What Start does: a run with `options` now, or once the user has allowed clicks.
    void start(const RunOptions &options);
    // What Stop adds: presses of Start still waiting for permission begin no run.
    void cancel();

signals:
    void runsBegun();

private:
    void show(const QString &text);
    void beginRuns(const QList<RunOptions> &runs);

    ClickSession &session;
    ActivityState &activity;
    QLabel *status;
    QList<RunOptions> waiting; // presses of Start waiting for permission
    bool asking = false;
};
