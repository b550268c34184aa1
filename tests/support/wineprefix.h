// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A Wine prefix of a test's own, made for the run and removed after it, and the environment in
// which Windows programs run in it on a given X server.
class WinePrefix
{
public:
    // Makes the prefix (wineboot -i) on a private X server; false with the reason on failure.
    bool create(QString *error);
    // The environment of a Windows program on the display whose environment is `display`.
    QProcessEnvironment environment(const QProcessEnvironment &display) const;
    // Runs one of Wine's own programs (wineboot, reg) to its end; false when it fails.
    bool run(const QProcessEnvironment &display, const QStringList &arguments) const;
    // Wine's server outlives its last program for a while and keeps the monitors it saw: ending
    // the session lets the next programs start on another display.
    void endSession() const;

private:
    QTemporaryDir scratch; // the prefix, and the directory where Wine's server keeps its socket
};

// A Windows program running under Wine, and the lines it has written on standard output.
class WinProgram
{
public:
    // When it still runs at the end: closes its standard input, the cue of the test's own
    // programs to end, and kills it if it does not end by itself.
    ~WinProgram();

    // Runs `arguments` (the program's path first) under Wine, in `workDir` when one is given.
    void start(const QProcessEnvironment &environment, const QStringList &arguments,
               const QString &workDir = {});
    QStringList lines();
    // Waits until the program writes `line`; false when it ends or the time is up first.
    bool waitForLine(const QString &line, int milliseconds = 60000);
    // Waits until it has written `count` lines that start with `prefix`, and gives them.
    QStringList waitForLines(const QString &prefix, int count, int milliseconds = 60000);
    // What it has written, and how it ended when that was not with 0, for a failure message.
    QString report();

    QProcess process;

private:
    QString received;
};
