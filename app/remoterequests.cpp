// SPDX-License-Identifier: MIT
#include "remoterequests.h"

#include "commandchannel.h"

#include <QDir>

#include <cstdio>

namespace {

struct Request
{
    const char *line;  // as the channel carries it
    const char *doing; // "no running clicker to ..."
    const char *able;  // "the running clicker cannot ..."
};

Request requestOf(CommandLine::Action action)
{
    switch (action) {
    case CommandLine::Action::StopRunning:
        return {"stop", "stop", "stop"};
    case CommandLine::Action::ToggleRunning:
        return {"toggle", "start or stop", "start or stop"};
    default:
        return {"capture", "pick a spot in", "pick a spot"};
    }
}

} // namespace

int askRunningProgram(CommandLine::Action action)
{
    const Request request = requestOf(action);
    const QString path = commandChannelPath();
    if (path.isEmpty()) {
        std::fprintf(stderr, "clicker: no runtime directory (XDG_RUNTIME_DIR) to find the running "
                             "clicker in\n");
        return 1;
    }
    const CommandReply reply = sendCommand(path, request.line);
    const QByteArray where = QDir::toNativeSeparators(path).toLocal8Bit();
    switch (reply.status) {
    case CommandReply::Status::Done:
        return 0;
    case CommandReply::Status::NoProgram:
        std::fprintf(stderr, "clicker: no running clicker to %s\n", request.doing);
        break;
    case CommandReply::Status::Unreachable:
        std::fprintf(stderr, "clicker: cannot reach the running clicker at %s: %s\n",
                     where.constData(), qPrintable(reply.text));
        break;
    case CommandReply::Status::NoAnswer:
        std::fprintf(stderr, "clicker: the clicker at %s did not answer\n", where.constData());
        break;
    case CommandReply::Status::Failed:
        std::fprintf(stderr, "clicker: the running clicker cannot %s: %s\n", request.able,
                     qPrintable(reply.text));
        break;
    }
    return 1;
}
