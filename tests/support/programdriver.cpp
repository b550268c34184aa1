// SPDX-License-Identifier: MIT
#include "programdriver.h"

#include "formkeys.h"
#include "xvfbserver.h"

#include <QDebug>
#include <QDir>
#include <QFile>

// Runs the program as a child process, works it through xdotool on the same X server and reads its
// results from the file in its working directory. start() has to succeed before keys are sent,
// since it gives the window the focus they go to. The server is held by reference and must outlive
// the driver.
ProgramDriver::ProgramDriver(const XvfbServer &server, const QString &workDir)
    : server(server), workDir(workDir.isEmpty() ? ownDir.path() : workDir)
{}

ProgramDriver::~ProgramDriver()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}

bool ProgramDriver::start(const QProcessEnvironment &environment, const QStringList &arguments,
                          const QString &title)
{
    QProcessEnvironment combined = server.environment();
    // Set before the caller's variables are copied over it, so a test that passes its own LANGUAGE
    // wins.
    combined.insert("LANGUAGE", "zh_CN"); // whatever the machine's locale, the texts tests name
    for (const QString &name : environment.keys())
        combined.insert(name, environment.value(name));
    program.setProcessEnvironment(combined);
    program.setWorkingDirectory(workDir);
    if (errorFile.isEmpty())
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    else
        program.setStandardErrorFile(errorFile);
    // Each step needs the one before and the first failure ends the chain: the search waits for a
    // window that matches both process id and title, and the id it stores in `window` is what the
    // focus call uses.
    program.start(CLICKER_PATH, arguments);
    // Its own window: other instances of the program may show one of the same title.
    return program.waitForStarted() &&
           xdotool({"search", "--sync", "--all", "--onlyvisible", "--pid",
                    QString::number(program.processId()), "--name", title},
                   &window) &&
           xdotool({"windowfocus", "--sync", window});
}

bool ProgramDriver::terminate()
{
    program.terminate();
    return exitsCleanly();
}

bool ProgramDriver::exitsCleanly()
{
    // A crash or a non-zero exit code counts as unclean, and so does outlasting QProcess's default
    // wait of 30 seconds.
    return program.waitForFinished() && program.exitStatus() == QProcess::NormalExit &&
           program.exitCode() == 0;
}

namespace {

bool runXdotool(QProcess &tool, const XvfbServer &server, const QStringList &arguments)
{
    tool.setProcessEnvironment(server.environment());
    tool.start("xdotool", arguments);
    return tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit &&
           tool.exitCode() == 0;
}

} // namespace

bool ProgramDriver::windowShown(const QString &title)
{
    // xdotool fails when no window matches, which is simply the answer "no" here. This process
    // keeps its default channels, so its complaint does not reach the test's stderr.
    QProcess tool;
    return runXdotool(tool, server, {"search", "--onlyvisible", "--name", title});
}

bool ProgramDriver::xdotool(const QStringList &arguments, QString *output)
{
    return server.xdotool(arguments, output);
}

FormKeys::Xdotool ProgramDriver::toolForKeys()
{
    // The function returned captures this driver, so it must not outlive it.
    return [this](const QStringList &arguments) { return xdotool(arguments); };
}

bool ProgramDriver::pressKeys(const QStringList &keys)
{
    return FormKeys::press(toolForKeys(), keys);
}

bool ProgramDriver::addPoint(const QStringList &fields)
{
    return FormKeys::addPoint(toolForKeys(), fields);
}

bool ProgramDriver::pressStart()
{
    return FormKeys::pressStart(toolForKeys());
}

QByteArray ProgramDriver::exitFile() const
{
    QFile file(QDir(workDir).filePath("tempPoint.txt"));
    // The marker lets a test tell a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

int ProgramDriver::savedPoints() const
{
    QFile file(QDir(workDir).filePath("tempPoint.txt"));
    // Counts line ends: two lines that both end in a newline give 2, and a last line without one
    // is not counted.
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}
