// SPDX-License-Identifier: MIT
#pragma once

#include "app/commandchannel.h"

#include <QCoreApplication>

#include <chrono>
#include <future>

// Sends `request` to `path` from another thread while this one goes on serving it.
inline CommandReply askWhileServing(const QString &path, const QByteArray &request)
{
    std::future<CommandReply> reply = std::async(
        std::launch::async, [path, request] { return sendCommand(path, request, 20000); });
    while (reply.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return reply.get();
}
