// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A private headless sway for one test, with its outputs configured by `outputLines` (sway
// configuration commands such as "output HEADLESS-2 pos 1280 0 scale 2").
//
// sway will not run as root: run by root, the test starts it as an unprivileged user of its
// own, in a runtime directory only that user can enter. Root's clients reach the socket anyway;
// nobody else can.
class SwayServer
{
public:
    explicit SwayServer(QStringList outputLines, int outputs = 2);
    ~SwayServer();

    // Starts sway and waits until it shows all its outputs; false with the reason on failure.
    bool start(QString *error);
    // WAYLAND_DISPLAY for its clients: the socket's full path.
    QString socket() const { return socketPath; }
    // The environment of a program that is to use this compositor and no X server.
    QProcessEnvironment environment() const;

private:
    bool waitForOutputs(QString *error);
    QString log() const;

    QStringList config;
    int outputCount;
    QProcess server;
    QTemporaryDir runtimeDir;       // sway's own
    QTemporaryDir clientRuntimeDir; // its clients'
    QString socketPath;
};
