// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"
#include "run/runoptions.h"

#include <QString>

// Replays the point file at `path` with `options` through the system's mouse and the window's
// click run, without a window, until the options end the run, or a termination signal (Ctrl+C,
// SIGTERM), `clicker --stop` or the Stop key (`stopKey`, which the play holds while no window of
// the program does) stops it; then prints what was done. Needs a QGuiApplication. Gives the exit
// status: 0 when played, 1 when the file cannot be read or no input can be sent (or the user did
// not allow it).
int play(const QString &path, const RunOptions &options, const HotkeyTrigger &stopKey);

// The line a play prints at its end: "12 clicks, 3 rounds, 1.204 s".
QString playSummary(const RunSummary &summary, bool varied);
