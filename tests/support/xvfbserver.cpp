// SPDX-License-Identifier: MIT
#include "xvfbserver.h"

#include <QDebug>

XvfbServer::XvfbServer(QSize size, const XvfbServer *host) : screenSize(size), host(host) {}

XvfbServer::~XvfbServer()
{
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
    }
}

bool XvfbServer::start(QString *error)
{
    // -displayfd: the server writes its display number to our stdout once it takes clients.
    const QString program = host ? QStringLiteral("Xephyr") : QStringLiteral("Xvfb");
    const QString size = QStringLiteral("%1x%2").arg(screenSize.width()).arg(screenSize.height());
    if (host) {
        server.setProcessEnvironment(host->environment());
        server.start(program, {"-displayfd", "1", "-screen", size, "-nolisten", "tcp", "-noreset",
                               "-no-host-grab"});
    } else {
        server.start(program, {"-displayfd", "1", "-screen", "0", size + "x24", "-nolisten", "tcp",
                               "-noreset"});
    }
    if (!server.waitForStarted(10000)) {
        *error = "cannot run " + program + ": " + server.errorString();
        return false;
    }
    while (!server.canReadLine()) {
        if (!server.waitForReadyRead(20000)) {
            *error = program +
                     " did not start: " + QString::fromLocal8Bit(server.readAllStandardError());
            return false;
        }
    }
    displayName = ':' + QString::fromLatin1(server.readLine()).trimmed();
    return true;
}

QProcessEnvironment XvfbServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", displayName);
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    // The program's settings (its run options) stay with this server, not with the user.
    environment.insert("XDG_CONFIG_HOME", runtimeDir.filePath("config"));
    environment.remove("QT_QPA_PLATFORM");
    // Programs on this server are in an X session, whatever session the tests run in: run from a
    // Wayland session, the program would click through the compositor instead.
    environment.remove("WAYLAND_DISPLAY");
    environment.insert("XDG_SESSION_TYPE", "x11");
    return environment;
}

bool XvfbServer::xdotool(const QStringList &arguments, QString *output, int timeoutMs) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(timeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        tool.kill();
        tool.waitForFinished();
        qWarning() << "xdotool" << arguments << "failed:" << tool.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return true;
}
