// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

class XvfbServer;

// The real program on a private X server, driven from outside with xdotool as a person would:
// keys and clicks go through the server.
class ProgramDriver
{
public:
    // The program works in `workDir`, or in a directory of its own when none is given.
    explicit ProgramDriver(const XvfbServer &server, const QString &workDir = {});
    // Ends the program if it still runs.
    ~ProgramDriver();

    // Starts the program with `environment` on top of the server's and with `arguments`, and
    // gives its window, found by its title, the keyboard. Focus starts in the point table. The
    // program speaks Chinese unless `environment` or `arguments` choose another language.
    bool start(const QProcessEnvironment &environment = {}, const QStringList &arguments = {},
               const QString &title = QStringLiteral("鼠标连点器"));
    // What the program writes to stderr goes to the file at `path` rather than to the test's
    // stderr, from the next start on.
    void sendErrorsTo(const QString &path) { errorFile = path; }
    // Asks the program to end as a logout does (SIGTERM); true when it exits cleanly.
    bool terminate();
    // Waits for the program to end by itself; true when it exits cleanly.
    bool exitsCleanly();
    QProcess &process() { return program; }

    bool xdotool(const QStringList &arguments, QString *output = nullptr);
    // Whether a window with this title is shown now; quiet when it is not.
    bool windowShown(const QString &title);
    bool pressKeys(const QStringList &keys);
    // From the x entry field: fills the four fields, presses Add and comes back to the x field.
    bool addPoint(const QStringList &fields);
    // From the x entry field: presses Start and comes back.
    bool pressStart();

    QString windowId() const { return window; }
    QByteArray exitFile() const;
    // The points in the exit file, which the program keeps current within a second of a change.
    int savedPoints() const;
    QString workPath() const { return workDir; }

private:
    const XvfbServer &server;
    QProcess program;
    QTemporaryDir ownDir;
    QString workDir;
    QString window;
    QString errorFile;
};
