// SPDX-License-Identifier: MIT
#pragma once

#include "commandchannel.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// This user's running instances of the program, windows and plays, as one. The first answers at
// the command channel and leads; each other one joins it over a connection that stays open. The
// leader hands a stop on to every instance and answers once all have stopped, and hands
// `--toggle` and `--capture` to the window the keys belong to. Whenever an instance comes or
// goes, the leader has each in turn take the keys that are free, windows before plays. When the
// leader ends, the others see their connection close, and one of them leads in its place.
class InstanceGroup : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Window, Play };
    // What this instance does for the group, on the group's thread.
    struct Actions
    {
        std::function<void()> stop; // ends this instance's runs before it returns
        std::function<void()> toggle;
        std::function<QString()> capture; // empty once picking has begun, or why it cannot
        // Takes the keys this instance wants and lacks, where they are free; with `letGo`, a play
        // lets its keys go to the window beside it.
        std::function<void(bool letGo)> takeKeys;
    };

    // Leads at `path`, or joins the instance that does; says on stderr when it cannot.
    InstanceGroup(Kind kind, Actions actions, const QString &path = commandChannelPath());
    ~InstanceGroup() override;

    bool leads() const { return server != nullptr; }
    // Whether another instance runs beside this one.
    bool othersRun() const { return leader || !members.empty(); }
    // Stops the runs of every other instance, as the Stop key held here does.
    void stopOthers();
    // Does `action` at once, or once the stops this instance hands on have all been answered:
    // an instance that would end when stopped ends then, not before.
    void afterStopsAnswered(std::function<void()> action);

private:
    struct Member
    {
        QPointer<QLocalSocket> connection;
        Kind kind;
        std::deque<CommandServer::Answer> waiting; // for the answers, in the order asked
    };

    void join();
    bool follow();
    void lead(std::unique_ptr<CommandServer> listening);
    void leaderEnded();
    void doForLeader();

    void memberJoined(QLocalSocket *connection, const QByteArray &kind);
    void memberLeft(QLocalSocket *connection);
    void readAnswers(QLocalSocket *connection);
    Member *memberOf(QLocalSocket *connection);
    void ask(QLocalSocket *connection, const QByteArray &request, CommandServer::Answer answer);

    // Stops the runs of every member, and of this one when `here`; answers once all have stopped.
    void stopEveryone(bool here, CommandServer::Answer answer);
    QLocalSocket *keyWindow() const;
    void scheduleKeyRounds();
    void keyRound();
    void
    nextKeyStep(std::shared_ptr<std::vector<std::function<void(std::function<void()>)>>> steps);

    Kind kind;
    Actions actions;
    QString path;
    std::unique_ptr<CommandServer> server; // while this one leads
    std::vector<Member> members;           // while this one leads, in the order they joined
    QPointer<QLocalSocket> leader;         // while this one follows
    int stopsGoing = 0;                    // stops handed on and not yet answered by all
    std::vector<std::function<void()>> afterStops;
    bool roundGoing = false;
    bool roundAgain = false;
};
