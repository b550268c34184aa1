// SPDX-License-Identifier: MIT
#include "remoterequests.h"

#include "commandchannel.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Sends one command-line action to the running clicker as a line of text and turns the reply into
// an exit status, 0 for Done and 1 otherwise. The action decides the word sent and two of the
// messages; the rest are shared. Messages stay untranslated literals until a failure needs one,
// when translated() looks it up and tell() prints it.
struct Request
{
    const char *line;    // as the channel carries it
    const char *none;    // the running clicker was not found
    const char *notAble; // it answered that it cannot, why in %1
};

Request requestOf(CommandLine::Action action)
{
    switch (action) {
    case CommandLine::Action::StopRunning:
        return {"stop", QT_TRANSLATE_NOOP("CommandLine", "clicker：没有正在运行的连点器可以停止"),
                QT_TRANSLATE_NOOP("CommandLine", "clicker：正在运行的连点器无法停止：%1")};
    case CommandLine::Action::ToggleRunning:
        return {"toggle",
                QT_TRANSLATE_NOOP("CommandLine", "clicker：没有正在运行的连点器可以启动或停止"),
                QT_TRANSLATE_NOOP("CommandLine", "clicker：正在运行的连点器无法启动或停止：%1")};
    // Every action other than the two above is sent as a capture, so a new action needs its own
    // case.
    default:
        return {"capture",
                QT_TRANSLATE_NOOP("CommandLine", "clicker：没有正在运行的连点器可以在其中取点"),
                QT_TRANSLATE_NOOP("CommandLine", "clicker：正在运行的连点器无法取点：%1")};
    }
}

// The context must match the one in the QT_TRANSLATE_NOOP marks, or the lookup gives back the
// source text.
QString translated(const char *text)
{
    return QCoreApplication::translate("CommandLine", text);
}

// One line on stderr.
void tell(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int askRunningProgram(CommandLine::Action action)
{
    const Request request = requestOf(action);
    const QString path = commandChannelPath();
    if (path.isEmpty()) {
        tell(translated(QT_TRANSLATE_NOOP(
            "CommandLine", "clicker：没有运行时目录（XDG_RUNTIME_DIR），找不到正在运行的连点器")));
        return 1;
    }
    const CommandReply reply = sendCommand(path, request.line);
    const QString where = QDir::toNativeSeparators(path);
    switch (reply.status) {
    case CommandReply::Status::Done:
        return 0;
    case CommandReply::Status::NoProgram:
        tell(translated(request.none));
        break;
    case CommandReply::Status::Unreachable:
        // Both values go in with one arg() call: chained calls would take a "%2" inside the path
        // for the second placeholder.
        tell(translated(
                 QT_TRANSLATE_NOOP("CommandLine", "clicker：无法连到 %1 处正在运行的连点器：%2"))
                 .arg(where, reply.text));
        break;
    case CommandReply::Status::NoAnswer:
        tell(translated(QT_TRANSLATE_NOOP("CommandLine", "clicker：%1 处的连点器没有回答"))
                 .arg(where));
        break;
    case CommandReply::Status::Failed:
        tell(translated(request.notAble).arg(reply.text));
        break;
    }
    return 1;
}
