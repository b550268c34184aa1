#pragma once

#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QStringList>

class XvfbServer;

// The real program in a work directory on a test's Xvfb, driven from outside with xdotool as a
// person would: keys and clicks go through the X server.
class ProgramDriver
{
public:
    ProgramDriver(const XvfbServer &server, const QString &program, const QString &workDir);
    ~ProgramDriver(); // ends the program if it still runs

    // Starts the program and gives its window the keyboard, which starts in the point table.
    bool start();
    QProcess &process() { return program; }

    bool xdotool(const QStringList &arguments, QString *output = nullptr);
    bool pressKeys(const QStringList &keys);
    // From the x entry field: fills the four fields, presses Add and comes back to the x field.
    bool addPoint(const QStringList &fields);
    // The window's size, and a left click at a place in it.
    QSize windowSize();
    bool click(QPoint inWindow);

private:
    const XvfbServer &server;
    const QString programPath;
    const QString workDir;
    QProcess program;
    QString windowId;
};
