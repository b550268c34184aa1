// SPDX-License-Identifier: MIT
#include "wineprefix.h"

#include "xvfbserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QtDebug>

bool WinePrefix::create(QString *error)
{
    if (!scratch.isValid() || !QDir(scratch.path()).mkdir("tmp")) {
        *error = "cannot make a directory for the prefix";
        return false;
    }
    XvfbServer server({800, 600});
    if (!server.start(error))
        return false;
    if (!run(server.environment(), {"wineboot", "-i"})) {
        *error = "wineboot -i failed";
        return false;
    }
    // Windows has Tahoma, the face behind its dialogs' font: Wine's copy (fonts-wine) goes where
    // Windows keeps its fonts, as this Wine does not look for it where Debian puts it. Without it,
    // Wine answers for the missing face with the first it has, DejaVu Math TeX Gyre, whose lines
    // are four times the height of its letters.
    const QDir fonts(scratch.filePath("prefix/drive_c/windows/Fonts"));
    for (const char *face : {"tahoma.ttf", "tahomabd.ttf"}) {
        if (!QFile::copy(QStringLiteral(WINE_FONTS_DIR "/") + face, fonts.filePath(face))) {
            *error =
                QStringLiteral("cannot copy %1 from " WINE_FONTS_DIR " into the prefix").arg(face);
            return false;
        }
    }
    // With no window manager to offer Wine the focus, a window given the keyboard from outside
    // (xdotool windowfocus) becomes the active one, as a click on it makes it on Windows.
    if (!run(server.environment(), {"reg", "add", "HKCU\\Software\\Wine\\X11 Driver", "/v",
                                    "UseTakeFocus", "/d", "N", "/f"})) {
        *error = "cannot let Wine take the keyboard focus from X";
        return false;
    }
    endSession();
    return true;
}

QProcessEnvironment WinePrefix::environment(const QProcessEnvironment &display) const
{
    QProcessEnvironment environment = display;
    environment.insert("WINEPREFIX", scratch.filePath("prefix"));
    environment.insert("TMPDIR", scratch.filePath("tmp"));
    environment.insert("WINEDEBUG", "-all");
    // No offers to install .NET or the HTML engine, no menu entries for the prefix's programs.
    environment.insert("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
    // Windows programs see the Linux environment: Qt for Windows is not to look for the
    // Linux Qt's plugins.
    environment.remove("QT_PLUGIN_PATH");
    environment.remove("QT_QPA_PLATFORM_PLUGIN_PATH");
    return environment;
}

bool WinePrefix::run(const QProcessEnvironment &display, const QStringList &arguments) const
{
    QProcess program;
    program.setProcessEnvironment(environment(display));
    program.start(WINE64_PATH, arguments);
    if (!program.waitForFinished(180000) || program.exitStatus() != QProcess::NormalExit ||
        program.exitCode() != 0) {
        qWarning() << "wine64" << arguments << "failed:" << program.readAllStandardError();
        return false;
    }
    return true;
}

void WinePrefix::endSession() const
{
    QProcess server;
    server.setProcessEnvironment(environment(QProcessEnvironment::systemEnvironment()));
    server.start(WINESERVER_PATH, {"-k"});
    server.waitForFinished(20000);
    server.start(WINESERVER_PATH, {"-w"});
    server.waitForFinished(20000);
}

WinProgram::~WinProgram()
{
    if (process.state() != QProcess::NotRunning) {
        process.closeWriteChannel();
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
        }
    }
}

void WinProgram::start(const QProcessEnvironment &environment, const QStringList &arguments,
                       const QString &workDir)
{
    process.setProcessEnvironment(environment);
    if (!workDir.isEmpty())
        process.setWorkingDirectory(workDir);
    process.start(WINE64_PATH, arguments);
}

QStringList WinProgram::lines()
{
    received += QString::fromLocal8Bit(process.readAllStandardOutput());
    QStringList complete = received.split('\n');
    complete.removeLast(); // not ended yet
    for (QString &line : complete)
        line = line.trimmed(); // a Windows console program ends its lines in \r\n
    return complete;
}

bool WinProgram::waitForLine(const QString &line, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!lines().contains(line)) {
        if (process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        process.waitForReadyRead(int(deadline.remainingTime()));
    }
    return true;
}

QStringList WinProgram::waitForLines(const QString &prefix, int count, int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    const auto found = [&] {
        QStringList starting;
        for (const QString &line : lines())
            if (line.startsWith(prefix))
                starting.append(line);
        return starting;
    };
    while (found().size() < count && process.state() != QProcess::NotRunning &&
           !deadline.hasExpired())
        process.waitForReadyRead(int(deadline.remainingTime()));
    return found();
}

QString WinProgram::report()
{
    QStringList parts = lines();
    parts.append(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
    if (process.state() == QProcess::NotRunning) {
        if (process.exitStatus() == QProcess::CrashExit)
            parts.append("[wine64 ended on a signal]");
        else if (process.exitCode() != 0)
            parts.append(QStringLiteral("[exit code %1]").arg(process.exitCode()));
    }
    parts.removeAll(QString());
    return parts.join('\n');
}
