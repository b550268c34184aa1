// SPDX-License-Identifier: MIT
#pragma once

#include "peeruser.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

// Where the running program takes requests from other processes of its user (`clicker --stop`,
// `clicker --capture`): a socket in the user's runtime directory ($XDG_RUNTIME_DIR), which that
// user alone may enter. Empty when the user has no runtime directory.
QString commandChannelPath();

// Takes requests on the command channel. A request is one short line ("stop\n"); the answer is one
// line, "ok" or "error: why", sent once the request's action is done. A connection that asks to
// join ("join window\n") stays open, for the server's owner to use. Connections from another
// user are dropped unanswered, whatever the modes of the runtime directory and the socket.
class CommandServer : public QObject
{
    Q_OBJECT

public:
    // What a request does, on the server's thread: an empty text once done, or why it cannot.
    using Action = std::function<QString()>;
    // Answers the request: with an empty text once done, or with why it cannot.
    using Answer = std::function<void(const QString &why)>;
    // A request that is done later, from the event loop: it answers through `answer`, once.
    using LaterAction = std::function<void(Answer answer)>;
    // Takes a connection that has asked to join as `kind`; the server itself answers nothing on
    // it (the group that takes it says "joined").
    using Join = std::function<void(QLocalSocket *connection, const QByteArray &kind)>;

    explicit CommandServer(QObject *parent = nullptr);
    // Stops answering and removes the socket.
    ~CommandServer() override;

    void handle(const QByteArray &request, Action action);
    void handleLater(const QByteArray &request, LaterAction action);
    void handleJoins(Join join) { joined = std::move(join); }
    // Requests are taken from processes of this user only: by default the one this process runs
    // as.
    void acceptOnlyUser(UserId user) { allowedUser = user; }

    enum class Start {
        Listening,
        TakenByAnother, // another program answers at the path, and keeps it
        Failed,
    };
    // Starts answering at `path`, in place of a socket left by a program that has ended; `error`
    // says why it failed.
    Start listen(const QString &path, QString *error);

private:
    void acceptConnections();
    void readRequest(QLocalSocket *socket);
    void answer(QLocalSocket *socket, const QByteArray &line);

    QLocalServer *server;
    QMap<QByteArray, LaterAction> actions;
    Join joined;
    UserId allowedUser;
};

// What became of a request.
struct CommandReply
{
    enum class Status {
        Done,
        Failed,      // the program could not do it; `text` says why
        NoProgram,   // nothing answers at the path
        Unreachable, // something is there, but the system refuses the connection; `text` says why
        NoAnswer,    // the program hung up or took too long
    };
    Status status = Status::NoProgram;
    QString text;
};

// Sends `request` (one line, without its newline) to the program at `path` and waits for its
// answer. Needs no event loop.
CommandReply sendCommand(const QString &path, const QByteArray &request, int timeoutMs = 10000);
