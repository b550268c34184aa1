// SPDX-License-Identifier: MIT
#include "instancegroup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// An instance that has ended lets its keys go a moment after its connection closes, as the
// system sees its end: the keys are asked for again a few times, within a second.
constexpr int keyRoundDelaysMs[] = {0, 100, 300, 700};

QByteArray nameOf(InstanceGroup::Kind kind)
{
    return kind == InstanceGroup::Kind::Play ? "play" : "window";
}

// One line on stderr, in the program's language.
void tell(const char *text, const QString &argument = {})
{
    const QString line = QCoreApplication::translate("CommandLine", text);
    std::fprintf(stderr, "%s\n", qPrintable(argument.isEmpty() ? line : line.arg(argument)));
}

QByteArray answerLine(const QString &why)
{
    return why.isEmpty() ? QByteArray("ok\n") : "error: " + why.toUtf8() + '\n';
}

} // namespace

InstanceGroup::InstanceGroup(Kind kind, Actions actions, const QString &path)
    : kind(kind), actions(std::move(actions)), path(path)
{
    if (path.isEmpty()) {
        tell(QT_TRANSLATE_NOOP("CommandLine", "clicker：没有运行时目录（XDG_RUNTIME_DIR）：clicker "
                                              "--stop 和 --capture 无法作用于这一个"));
        return;
    }
    join();
    if (leader)
        tell(QT_TRANSLATE_NOOP("CommandLine",
                               "clicker：另一个连点器正在运行：clicker --stop 经由它作用于这一个，"
                               "--toggle 和 --capture 作用于持有热键的窗口"));
}

InstanceGroup::~InstanceGroup()
{
    // What closes now tells this instance nothing more.
    for (const Member &member : members) {
        if (member.connection)
            disconnect(member.connection, nullptr, this, nullptr);
    }
    members.clear();
    if (leader)
        disconnect(leader, nullptr, this, nullptr);
    server.reset();
}

void InstanceGroup::join()
{
    // The instances that see their leader end try at once; one at a time, one of them leads and
    // the others find it.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(2000); // past that, without it: the probe below still finds a leader

    for (int attempt = 0; attempt < 3; ++attempt) {
        auto candidate = std::make_unique<CommandServer>();
        QString error;
        switch (candidate->listen(path, &error)) {
        case CommandServer::Start::Listening:
            lead(std::move(candidate));
            return;
        case CommandServer::Start::TakenByAnother:
            if (follow())
                return;
            break; // it ended meanwhile
        case CommandServer::Start::Failed:
            tell(QT_TRANSLATE_NOOP("CommandLine",
                                   "clicker：clicker --stop 和 --capture 无法作用于这一个：%1"),
                 error);
            return;
        }
    }
    tell(QT_TRANSLATE_NOOP("CommandLine", "clicker：clicker --stop 和 --capture 无法作用于这一个："
                                          "应答它们的连点器时有时无"));
}

bool InstanceGroup::follow()
{
    auto *connection = new QLocalSocket(this);
    connection->connectToServer(path);
    if (!connection->waitForConnected(1000)) {
        delete connection;
        return false;
    }
    connection->write("join " + nameOf(kind) + '\n');
    connection->flush();
    // Once the leader has taken this one in, a stop it hands on reaches this one: only then may
    // this one's runs begin. The leader may be in this very thread (the tests' groups).
    QEventLoop waiting;
    QTimer::singleShot(5000, &waiting, &QEventLoop::quit);
    connect(connection, &QLocalSocket::readyRead, &waiting, [&] {
        if (connection->canReadLine())
            waiting.quit();
    });
    connect(connection, &QLocalSocket::disconnected, &waiting, &QEventLoop::quit);
    if (!connection->canReadLine())
        waiting.exec();
    if (connection->readLine() != "joined\n") {
        delete connection;
        return false;
    }
    connect(connection, &QLocalSocket::readyRead, this, &InstanceGroup::doForLeader);
    connect(connection, &QLocalSocket::disconnected, this, &InstanceGroup::leaderEnded);
    leader = connection;
    // What the leader asked right after taking this one in came with its answer.
    if (connection->canReadLine())
        QMetaObject::invokeMethod(this, &InstanceGroup::doForLeader, Qt::QueuedConnection);
    return true;
}

void InstanceGroup::lead(std::unique_ptr<CommandServer> listening)
{
    server = std::move(listening);
    server->handleLater(
        "stop", [this](const CommandServer::Answer &answer) { stopEveryone(true, answer); });
    const auto forKeyWindow = [this](const QByteArray &request, auto here) {
        return [this, request, here](const CommandServer::Answer &answer) {
            if (QLocalSocket *window = keyWindow())
                ask(window, request, answer);
            else
                answer(here());
        };
    };
    server->handleLater("toggle", forKeyWindow("toggle", [this] {
                            actions.toggle();
                            return QString();
                        }));
    server->handleLater("capture", forKeyWindow("capture", [this] { return actions.capture(); }));
    server->handleJoins([this](QLocalSocket *connection, const QByteArray &kind) {
        memberJoined(connection, kind);
    });
}

void InstanceGroup::leaderEnded()
{
    leader->deleteLater();
    leader = nullptr;
    // Out of the socket's signal: joining waits for the lock and may connect anew.
    QTimer::singleShot(0, this, [this] {
        join();
        if (leads()) {
            tell(QT_TRANSLATE_NOOP("CommandLine",
                                   "clicker：应答的连点器已结束：clicker --stop、--toggle 和 "
                                   "--capture 现在作用于这一个"));
            scheduleKeyRounds();
        }
    });
}

void InstanceGroup::doForLeader()
{
    while (leader && leader->canReadLine()) {
        QByteArray request = leader->readLine();
        request.chop(1);
        QString why;
        if (request == "stop") {
            actions.stop();
        } else if (request == "toggle") {
            actions.toggle();
        } else if (request == "capture") {
            why = actions.capture();
        } else if (request == "keys" || request == "keys letgo") {
            actions.takeKeys(request == "keys letgo");
        } else {
            why = "unknown request '" + QString::fromUtf8(request) + "'";
        }
        if (!leader) // it has gone meanwhile
            return;
        leader->write(answerLine(why));
        // At once: the action may have ended the event loop (a play that was stopped).
        leader->flush();
    }
}

void InstanceGroup::memberJoined(QLocalSocket *connection, const QByteArray &kind)
{
    if (connection->state() != QLocalSocket::ConnectedState)
        return;
    members.push_back({connection, kind == "play" ? Kind::Play : Kind::Window, {}});
    connection->write("joined\n");
    connection->flush();
    connect(connection, &QLocalSocket::readyRead, this,
            [this, connection] { readAnswers(connection); });
    connect(connection, &QLocalSocket::disconnected, this,
            [this, connection] { memberLeft(connection); });
    // A play that holds the Stop key gives it to a window that comes.
    const bool playAround = this->kind == Kind::Play ||
                            std::any_of(members.begin(), members.end(),
                                        [](const Member &m) { return m.kind == Kind::Play; });
    if (members.back().kind == Kind::Window && playAround)
        scheduleKeyRounds();
}

void InstanceGroup::memberLeft(QLocalSocket *connection)
{
    const auto member = std::find_if(members.begin(), members.end(), [connection](const Member &m) {
        return m.connection == connection;
    });
    if (member == members.end())
        return;
    // An instance that has ended runs nothing: what it was asked is done.
    const std::deque<CommandServer::Answer> waiting = std::move(member->waiting);
    members.erase(member);
    for (const CommandServer::Answer &answer : waiting)
        answer({});
    scheduleKeyRounds();
}

InstanceGroup::Member *InstanceGroup::memberOf(QLocalSocket *connection)
{
    if (!connection)
        return nullptr;
    for (Member &member : members) {
        if (member.connection == connection)
            return &member;
    }
    return nullptr;
}

void InstanceGroup::readAnswers(QLocalSocket *connection)
{
    while (connection->canReadLine()) {
        Member *member = memberOf(connection);
        QByteArray line = connection->readLine();
        line.chop(1);
        if (!member || member->waiting.empty())
            continue; // nothing asked: not an answer
        const CommandServer::Answer answer = std::move(member->waiting.front());
        member->waiting.pop_front();
        answer(line.startsWith("error: ") ? QString::fromUtf8(line.mid(7)) : QString());
    }
}

void InstanceGroup::ask(QLocalSocket *connection, const QByteArray &request,
                        CommandServer::Answer answer)
{
    Member *member = memberOf(connection);
    if (!member) {
        answer({}); // it has ended
        return;
    }
    member->waiting.push_back(std::move(answer));
    connection->write(request + '\n');
    connection->flush();
}

void InstanceGroup::stopOthers()
{
    if (leads()) {
        stopEveryone(false, [](const QString &) {});
        return;
    }
    if (!leader)
        return;
    // The leader stops every instance, this one again among them, as it does for `--stop`. The
    // request is sent before this returns: this instance may end next (a play).
    auto *request = new QLocalSocket(this);
    connect(request, &QLocalSocket::disconnected, request, &QObject::deleteLater);
    request->connectToServer(path);
    if (!request->waitForConnected(1000)) {
        delete request;
        return;
    }
    request->write("stop\n");
    request->flush();
}

void InstanceGroup::stopEveryone(bool here, CommandServer::Answer answer)
{
    ++stopsGoing;
    if (here)
        actions.stop();
    auto remaining = std::make_shared<size_t>(members.size() + 1);
    const auto oneStopped = [this, remaining, answer](const QString &) {
        if (--*remaining > 0)
            return;
        answer({});
        if (--stopsGoing == 0) {
            const std::vector<std::function<void()>> then = std::move(afterStops);
            afterStops.clear();
            for (const std::function<void()> &action : then)
                action();
        }
    };
    std::vector<QLocalSocket *> connections;
    for (const Member &member : members)
        connections.push_back(member.connection);
    for (QLocalSocket *connection : connections)
        ask(connection, "stop", oneStopped);
    oneStopped({});
}

void InstanceGroup::afterStopsAnswered(std::function<void()> action)
{
    if (stopsGoing == 0)
        action();
    else
        afterStops.push_back(std::move(action));
}

// This one when it is a window, or the first window that joined.
QLocalSocket *InstanceGroup::keyWindow() const
{
    if (kind == Kind::Window)
        return nullptr;
    for (const Member &member : members) {
        if (member.kind == Kind::Window)
            return member.connection;
    }
    return nullptr;
}

void InstanceGroup::scheduleKeyRounds()
{
    for (const int delay : keyRoundDelaysMs)
        QTimer::singleShot(delay, this, &InstanceGroup::keyRound);
}

// Each instance in turn, so that no two reach for a key at once: the plays let go of their keys
// where a window is there to take them, then the windows take theirs in the order they came, and
// the plays only where no window is.
void InstanceGroup::keyRound()
{
    if (!leads())
        return;
    if (roundGoing) {
        roundAgain = true;
        return;
    }
    roundGoing = true;
    using Step = std::function<void(std::function<void()>)>;
    auto steps = std::make_shared<std::vector<Step>>();
    const auto here = [this](bool letGo) {
        return [this, letGo](const std::function<void()> &next) {
            actions.takeKeys(letGo);
            next();
        };
    };
    const auto there = [this](QLocalSocket *connection, bool letGo) {
        return [this, connection, letGo](const std::function<void()> &next) {
            ask(connection, letGo ? "keys letgo" : "keys", [next](const QString &) { next(); });
        };
    };
    std::vector<QLocalSocket *> windows, plays;
    for (const Member &member : members)
        (member.kind == Kind::Window ? windows : plays).push_back(member.connection);
    const bool windowAround = kind == Kind::Window || !windows.empty();
    if (windowAround) {
        if (kind == Kind::Play)
            steps->push_back(here(true));
        for (QLocalSocket *play : plays)
            steps->push_back(there(play, true));
        if (kind == Kind::Window)
            steps->push_back(here(false));
        for (QLocalSocket *window : windows)
            steps->push_back(there(window, false));
    } else {
        steps->push_back(here(false));
        for (QLocalSocket *play : plays)
            steps->push_back(there(play, false));
    }
    nextKeyStep(steps);
}

void InstanceGroup::nextKeyStep(
    std::shared_ptr<std::vector<std::function<void(std::function<void()>)>>> steps)
{
    if (steps->empty()) {
        roundGoing = false;
        if (roundAgain) {
            roundAgain = false;
            keyRound();
        }
        return;
    }
    const auto step = steps->front();
    steps->erase(steps->begin());
    step([this, steps] { nextKeyStep(steps); });
}
