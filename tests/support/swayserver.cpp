// SPDX-License-Identifier: MIT
#include "swayserver.h"

#include "testuser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <wayland-client.h>

#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace {

// The account sway runs under when the test is root.
const char *const swayUser = "clicker-wayland-test";

// How many outputs the compositor at `socket` announces now, or -1 when it takes no clients.
int announcedOutputs(const QString &socket)
{
    // An absolute path is taken as the socket itself, so the caller's own XDG_RUNTIME_DIR plays no
    // part here.
    wl_display *display = wl_display_connect(QFile::encodeName(socket).constData());
    if (!display)
        return -1;
    int outputs = 0;
    // The registry sends one global event for each object that exists, so counting wl_output
    // events counts outputs. The lambdas capture nothing, as C function pointers require; the
    // counter reaches them through the data pointer.
    static const wl_registry_listener listener = {
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, wl_output_interface.name) == 0)
                ++*static_cast<int *>(data);
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &outputs);
    // The roundtrip returns only after the compositor has answered the registry request, so the
    // count is complete by then. A failure gives -1, distinct from a compositor with no outputs
    // yet.
    const int result = wl_display_roundtrip(display) < 0 ? -1 : outputs;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return result;
}

} // namespace

SwayServer::SwayServer(QStringList outputLines, int outputs)
    : config(std::move(outputLines)), outputCount(outputs)
{}

SwayServer::~SwayServer()
{
    if (server.state() != QProcess::NotRunning) {
        // Members are destroyed after this body, runtimeDir before server, so sway is ended here
        // while its directory still exists.
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
    }
}

bool SwayServer::start(QString *error)
{
    if (!runtimeDir.isValid() || !clientRuntimeDir.isValid()) {
        *error = "cannot make the runtime directories";
        return false;
    }
    QFile configFile(runtimeDir.filePath("config"));
    if (!configFile.open(QIODevice::WriteOnly)) {
        *error = "cannot write the sway configuration";
        return false;
    }
    // sway reads this file when it starts, so it is written and closed before the launch.
    configFile.write("xwayland disable\n");
    configFile.write(config.join('\n').toUtf8() + '\n');
    configFile.close();

    QString program = "sway";
    QStringList arguments = {"-c", configFile.fileName()};
    if (geteuid() == 0) {
        const passwd *user = testUser(swayUser, error);
        if (!user)
            return false;
        // QTemporaryDir makes it 0700: now only that user (and root) may enter it.
        if (chown(QFile::encodeName(runtimeDir.path()).constData(), user->pw_uid, user->pw_gid) !=
            0) {
            *error = QStringLiteral("cannot hand the runtime directory to %1").arg(swayUser);
            return false;
        }
        // Run by root, the command becomes, for uid and gid 990, "setpriv --reuid=990 --regid=990
        // --init-groups sway -c <config>".
        arguments.prepend(program);
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(user->pw_uid),
                                QStringLiteral("--regid=%1").arg(user->pw_gid), "--init-groups"} +
                    arguments;
        program = "setpriv";
    }

    // Built from nothing rather than from the test's environment, so a display or session variable
    // of the surrounding desktop cannot reach sway.
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    environment.insert("HOME", runtimeDir.path());
    environment.insert("XDG_RUNTIME_DIR", runtimeDir.path());
    environment.insert("WLR_BACKENDS", "headless");
    environment.insert("WLR_RENDERER", "pixman");
    environment.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    environment.insert("WLR_HEADLESS_OUTPUTS", QString::number(outputCount));
    server.setProcessEnvironment(environment);
    server.setStandardOutputFile(runtimeDir.filePath("log"));
    // Both channels share one file; appending keeps standard error from truncating it.
    server.setStandardErrorFile(runtimeDir.filePath("log"), QIODevice::Append);
    server.start(program, arguments);
    // This only shows that the program was launched. For root that is setpriv, so a failure to run
    // sway itself surfaces in waitForOutputs as an ended process.
    if (!server.waitForStarted(10000)) {
        *error = "cannot run sway: " + server.errorString();
        return false;
    }
    return waitForOutputs(error);
}

bool SwayServer::waitForOutputs(QString *error)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        if (server.state() == QProcess::NotRunning) {
            *error = "sway ended: " + log();
            return false;
        }
        if (socketPath.isEmpty()) {
            // QDir::System is needed to list sockets, which are neither regular files nor
            // directories.
            const QStringList sockets =
                QDir(runtimeDir.path()).entryList({"wayland-*"}, QDir::System);
            for (const QString &name : sockets)
                if (!name.endsWith(".lock"))
                    socketPath = runtimeDir.filePath(name);
        }
        // The socket can appear before the outputs do, so each round connects anew until the count
        // matches exactly.
        if (!socketPath.isEmpty() && announcedOutputs(socketPath) == outputCount)
            return true;
        QThread::msleep(20);
    }
    *error = "sway did not show its outputs in time: " + log();
    return false;
}

QString SwayServer::log() const
{
    QFile file(runtimeDir.filePath("log"));
    file.open(QIODevice::ReadOnly);
    // Only the last 2000 bytes, to keep the error message short.
    return QString::fromLocal8Bit(file.readAll().right(2000));
}

QProcessEnvironment SwayServer::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The full path is needed because XDG_RUNTIME_DIR below names the clients' directory, not the
    // one holding the socket.
    environment.insert("WAYLAND_DISPLAY", socketPath);
    environment.insert("XDG_RUNTIME_DIR", clientRuntimeDir.path());
    environment.remove("DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    return environment;
}
