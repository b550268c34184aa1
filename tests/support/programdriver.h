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
    explicit ProgramDriver(const XvfbServer &server);
    // Ends the program if it still runs.
    ~ProgramDriver();

    // Starts the program in a working directory of its own, with `environment` on top of the
    // server's and with `arguments`, and gives its window the keyboard. Focus starts in the point
    // table.
    bool start(const QProcessEnvironment &environment = {}, const QStringList &arguments = {});
    // Asks the program to end as a logout does (SIGTERM); true when it exits cleanly.
    bool terminate();

    bool xdotool(const QStringList &arguments, QString *output = nullptr);
    bool pressKeys(const QStringList &keys);
    // From the x entry field: fills the four fields, presses Add and comes back to the x field.
    bool addPoint(const QStringList &fields);
    // From the x entry field: presses Start and comes back.
    bool pressStart();

    QString windowId() const { return window; }
    QByteArray exitFile() const;
    QString workPath() const { return workDir.path(); }

private:
    const XvfbServer &server;
    QProcess program;
    QTemporaryDir workDir;
    QString window;
};
