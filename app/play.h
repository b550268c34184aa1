// SPDX-License-Identifier: MIT
#pragma once

#include "run/runoptions.h"

#include <QString>

// Replays the point file at `path` with `options` through the system's mouse and the window's
// click run, without a window, until the options end the run or a termination signal (Ctrl+C,
// SIGTERM) stops it; then prints what was done. Needs a QGuiApplication. Gives the exit status:
// 0 when played, 1 when the file cannot be read or no input can be sent (or the user did not
// allow it).
int play(const QString &path, const RunOptions &options);

// The line a play prints at its end: "12 clicks, 3 rounds, 1.204 s".
QString playSummary(const RunSummary &summary, bool varied);
