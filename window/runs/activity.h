// SPDX-License-Identifier: MIT
#pragma once

#include "window/keys/hotkeyavailability.h"

#include <QCoreApplication>
#include <QString>

class ClickRunner;

// What the window is doing, one thing at a time: a run may not click into a recording or over
// the pick overlay, and a recording or the overlay may not take a run's clicks for the user's.
enum class Activity {
    Idle,
    AskingPermission, // Start waits for the user to allow clicks
    Running,          // a run may click
    Recording,
    Picking,
};

// The one answer to "may this begin now?", asked by Start, Record and Pick, and by the runs'
// start when permission comes.
class ActivityState
{
    Q_DECLARE_TR_FUNCTIONS(ActivityState)

public:
    enum class Request { Start, Record, Pick };

    explicit ActivityState(const ClickRunner &runner);

    Activity current() const;
    // Why `request` may not begin now, in the words the window shows; empty when it may. It names
    // the key that ends what holds the request back, where one works.
    QString refusal(Request request) const;
    // The hotkeys as they work now; F6 to F9 until told.
    void nameKeys(const QList<HotkeyAvailability> &keys) { hotkeys = keys; }

    // The window's own activities; running is the runner's to tell.
    void begin(Activity activity);
    void end(Activity activity);

private:
    const ClickRunner &runner;
    Activity held = Activity::Idle;
    QList<HotkeyAvailability> hotkeys;
};
