// SPDX-License-Identifier: MIT
#pragma once

#include <QProcess>
#include <QRect>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

// A real desktop, GNOME (mutter) or KDE Plasma (kwin_wayland), headless with two monitors, its
// own portal and a window on every monitor that reports the presses it gets (support/
// realdesktop.py, at REALDESKTOP_PATH). It runs in a session bus of its own as an unprivileged
// user: the tests' own when run by root.
class RealDesktop
{
public:
    explicit RealDesktop(QString kind) : kind(std::move(kind)) {}
    ~RealDesktop(); // ends the desktop and every program started on it

    // Whether this machine has the desktop's compositor and portal backend.
    bool installed() const;
    // Starts it and waits until the windows are on every monitor; false with the reason.
    bool start(QString *error);

    // The monitors in desktop coordinates, as the desktop lays them out.
    QVector<QRect> monitors() const { return areas; }
    // The presses the windows have seen so far, in order, at desktop pixels.
    QVector<QPoint> presses();
    // Sends a command to the harness and waits for its answer; false with the reason.
    bool command(const QString &line, QString *error);

    // The program (CLICKER_PATH) on this desktop, as the desktop's user, in its directory.
    QProcess *startProgram(const QStringList &arguments);
    // Runs the program to its end; its exit code, or -1 when it did not end in time.
    int runProgram(const QStringList &arguments, QByteArray *output, QByteArray *errors = nullptr);
    // A file the desktop's user can read, with these lines.
    QString writeFile(const QString &name, const QStringList &lines);

private:
    // Reads what the harness has said so far.
    void read();
    QStringList asUser(const QString &program, const QStringList &arguments, QString *run) const;

    QString kind;
    QTemporaryDir dir;
    QProcess harness;
    QProcessEnvironment clientEnvironment;
    QVector<QRect> areas;
    QVector<QPoint> seen;
    QStringList answers;
    QByteArray pending;
    std::vector<std::unique_ptr<QProcess>> programs;
};
