// SPDX-License-Identifier: MIT
#pragma once

#include "session/runcontrol.h"
#include "window/keys/hotkeyavailability.h"

#include <QCoreApplication>
#include <QString>

// Why Start, Record or Pick may not begin now, in the words the window shows. Each names the key
// that ends what holds it back, where one works.
class ActivityRefusals
{
    Q_DECLARE_TR_FUNCTIONS(ActivityRefusals)

public:
    enum class Request { Record, Pick };

    explicit ActivityRefusals(const RunControl &control) : control(control) {}

    // Empty when `request` may begin now.
    QString refusal(Request request) const;
    // What the run control's refusal of a start says.
    QString startRefusal(RunControl::Refusal refusal) const;
    // The hotkeys as they work now; F6 to F9 until told.
    void nameKeys(const QList<HotkeyAvailability> &keys) { hotkeys = keys; }

private:
    QString withKey(const char *text, std::optional<Hotkey> key) const;

    const RunControl &control;
    QList<HotkeyAvailability> hotkeys;
};
