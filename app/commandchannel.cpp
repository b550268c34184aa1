// SPDX-License-Identifier: MIT
#include "commandchannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>

namespace {

// Longer than any request; a peer that sends more without ending its line is not one of ours.
constexpr int longestRequest = 64;
// A connection that sends nothing is dropped after this long.
constexpr int requestTimeoutMs = 5000;

} // namespace

QString commandChannelPath()
{
    const QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return directory.isEmpty() ? QString() : QDir(directory).filePath("clicker.socket");
}

CommandServer::CommandServer(QObject *parent)
    : QObject(parent), server(new QLocalServer(this)), allowedUser(currentUser())
{
    connect(server, &QLocalServer::newConnection, this, &CommandServer::acceptConnections);
}

CommandServer::~CommandServer()
{
    server->close();
}

void CommandServer::handle(const QByteArray &request, Action action)
{
    handleLater(request, [action = std::move(action)](const Answer &answer) { answer(action()); });
}

void CommandServer::handleLater(const QByteArray &request, LaterAction action)
{
    actions.insert(request, std::move(action));
}

CommandServer::Start CommandServer::listen(const QString &path, QString *error)
{
    // A socket that takes a connection belongs to a program that runs; one that does not was
    // left by a program that ended without removing it.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(1000)) {
        probe.abort();
        return Start::TakenByAnother;
    }
    QLocalServer::removeServer(path);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        *error = server->errorString();
        return Start::Failed;
    }
    return Start::Listening;
}

void CommandServer::acceptConnections()
{
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerRunsAs(socket->socketDescriptor(), allowedUser)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
        auto *timeout = new QTimer(socket);
        timeout->setObjectName(QStringLiteral("requestTimeout"));
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, socket, &QLocalSocket::abort);
        timeout->start(requestTimeoutMs);
        if (socket->bytesAvailable() > 0)
            readRequest(socket);
    }
}

void CommandServer::readRequest(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > longestRequest)
            answer(socket, "error: request too long");
        return;
    }
    QByteArray request = socket->readLine(longestRequest + 2);
    if (!request.endsWith('\n')) {
        answer(socket, "error: request too long");
        return;
    }
    request.chop(1);
    if (joined && request.startsWith("join ")) {
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        delete socket->findChild<QTimer *>(QStringLiteral("requestTimeout"));
        joined(socket, request.mid(5));
        return;
    }
    const auto action = actions.constFind(request);
    if (action == actions.cend()) {
        answer(socket, "error: unknown request '" + request + "'");
        return;
    }
    // The request may be answered after its client has hung up, or after the server has gone.
    const QPointer<QLocalSocket> client(socket);
    const QPointer<CommandServer> self(this);
    (*action)([self, client](const QString &why) {
        if (self && client)
            self->answer(client, why.isEmpty() ? QByteArray("ok") : "error: " + why.toUtf8());
    });
}

void CommandServer::answer(QLocalSocket *socket, const QByteArray &line)
{
    // One request a connection: what follows it is not read.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write(line + '\n');
    // At once: the action may have ended the event loop (a play that was stopped).
    socket->flush();
    socket->disconnectFromServer();
}

CommandReply sendCommand(const QString &path, const QByteArray &request, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        const QLocalSocket::LocalSocketError error = socket.error();
        if (error == QLocalSocket::ServerNotFoundError ||
            error == QLocalSocket::ConnectionRefusedError)
            return {CommandReply::Status::NoProgram, {}};
        return {CommandReply::Status::Unreachable, socket.errorString()};
    }
    socket.write(request + '\n');
    QByteArray line;
    while (!line.contains('\n') && !deadline.hasExpired()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        line += socket.read(longestRequest * 4);
    }
    if (!line.contains('\n'))
        return {CommandReply::Status::NoAnswer, {}};
    line.truncate(line.indexOf('\n'));
    if (line == "ok")
        return {CommandReply::Status::Done, {}};
    if (line.startsWith("error: "))
        return {CommandReply::Status::Failed, QString::fromUtf8(line.mid(7))};
    return {CommandReply::Status::Failed, "an answer not understood: " + QString::fromUtf8(line)};
}
