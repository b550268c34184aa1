// SPDX-License-Identifier: MIT
#pragma once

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

    // What Start does: a run now, or once the user has allowed clicks.
    void start();
    // What Stop adds: presses of Start still waiting for permission begin no run.
    void cancel();

private:
    void show(const QString &text);
    void beginRuns(int count);

    Mouse &mouse;
    ClickRunner &runner;
    QLabel *status;
    int waiting = 0; // presses of Start waiting for permission
    bool asking = false;
};
