// SPDX-License-Identifier: MIT
#pragma once

#include "run/runoptions.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// What the program's command line asks for.
struct CommandLine
{
    enum class Action {
        ShowWindow,
        Play,
        StopRunning,    // stop every run of the running program
        CaptureRunning, // start picking a spot in the running program's window
        ToggleRunning,  // start the running program's runs when none goes, stop them when one does
        ShowHelp,
        ShowVersion,
        Fail
    };

    Action action = Action::ShowWindow;
    QString file;       // to import into the window (may be empty), or to play
    RunOptions options; // of a play
    QString language;   // "zh" or "en" when --lang forces one; empty: the system's
    QString error;      // why the command line is wrong, in one line
};

// Reads the program's arguments, its own name first, once the toolkit has taken out its own
// (-platform, -style and the like).
CommandLine parseCommandLine(const QStringList &arguments);

// What --help prints.
QString commandLineHelp();

// Looks that may come before the application object exists, which needs a display and takes
// out the toolkit's arguments: whether the arguments ask for a play, or for help or the version
// (which need no display), or whether they ask something of the running program (which needs
// no display either).
bool asksToPlay(const QStringList &arguments);
bool asksForHelpOrVersion(const QStringList &arguments);
bool asksRunningProgram(const QStringList &arguments);
// What --lang asks for, also before the command line is read, so that the command line's own
// texts speak it: "zh", "en", or empty for the system's language (also when --lang is wrong).
QString languageAsked(const QStringList &arguments);

// A duration such as 1500ms, 30s, 2.5m or 1h (a number alone is seconds); nothing when the text
// is not one or is not above 0.
std::optional<std::chrono::milliseconds> durationFromText(const QString &text);
