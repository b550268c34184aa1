// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QSize>
#include <QTemporaryDir>

// A private Xvfb for one test, on a display number the server picks itself; or a Xephyr in a
// window at the corner of another such server, whose pointer moving over the window moves this
// server's pointer as a person's mouse would (not through XTest).
class XvfbServer
{
public:
    explicit XvfbServer(QSize size = {1920, 1080}, const XvfbServer *host = nullptr);
    ~XvfbServer();

    // Starts the server and waits until it takes clients; false with the reason on failure.
    bool start(QString *error);
    QString display() const { return displayName; }
    // The environment of a program that is to use this server.
    QProcessEnvironment environment() const;
    // Runs xdotool on this server; its output in `output` when given. Says on failure why.
    bool xdotool(const QStringList &arguments, QString *output = nullptr,
                 int timeoutMs = 20000) const;

private:
    QSize screenSize;
    const XvfbServer *host;
    QProcess server;
    QString displayName;
    QTemporaryDir runtimeDir; // the XDG runtime and configuration directories of its programs
};
