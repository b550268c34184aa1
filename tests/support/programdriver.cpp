#include "programdriver.h"

#include "xvfbserver.h"

#include <QDebug>
#include <QPoint>
#include <QRegularExpression>
#include <QSize>

ProgramDriver::ProgramDriver(const XvfbServer &server, const QString &program,
                             const QString &workDir)
    : server(server), programPath(program), workDir(workDir)
{}

ProgramDriver::~ProgramDriver()
{
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
}

bool ProgramDriver::start()
{
    program.setProcessEnvironment(server.environment());
    program.setWorkingDirectory(workDir);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(programPath, QStringList());
    return program.waitForStarted() &&
           xdotool({"search", "--sync", "--onlyvisible", "--name", "鼠标连点器"}, &windowId) &&
           xdotool({"windowfocus", "--sync", windowId});
}

bool ProgramDriver::xdotool(const QStringList &arguments, QString *output)
{
    QProcess tool;
    tool.setProcessEnvironment(server.environment());
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(20000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        qWarning() << "xdotool" << arguments << "failed:" << tool.readAllStandardError();
        return false;
    }
    if (output)
        *output = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    return true;
}

bool ProgramDriver::pressKeys(const QStringList &keys)
{
    return xdotool(QStringList{"key", "--delay", "20"} + keys);
}

bool ProgramDriver::addPoint(const QStringList &fields)
{
    for (const QString &field : fields) {
        if (!pressKeys({"ctrl+a", "BackSpace"}) || !xdotool({"type", "--delay", "20", field}) ||
            !pressKeys({"Tab"}))
            return false;
    }
    // Start, Import, Clear, Add; then back over Clear, Import, Start and the four fields.
    QStringList back;
    for (int i = 0; i < 7; ++i)
        back.append("shift+Tab");
    return pressKeys({"Tab", "Tab", "Tab", "space"}) && pressKeys(back);
}

QSize ProgramDriver::windowSize()
{
    QString geometry;
    if (!xdotool({"getwindowgeometry", "--shell", windowId}, &geometry))
        return {};
    const QRegularExpressionMatch size =
        QRegularExpression("WIDTH=(\\d+)\\s+HEIGHT=(\\d+)").match(geometry);
    return size.hasMatch() ? QSize(size.captured(1).toInt(), size.captured(2).toInt()) : QSize();
}

bool ProgramDriver::click(QPoint inWindow)
{
    return xdotool({"mousemove", "--window", windowId, "--sync", QString::number(inWindow.x()),
                    QString::number(inWindow.y()), "click", "1"});
}
