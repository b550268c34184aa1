// SPDX-License-Identifier: MIT
#include "app/commandchannel.h"
#include "askwhileserving.h"

#include <QtTest>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Runs a command server and its client against each other over a Unix socket in a temporary
// directory, checking the reply's status and text and how often the stop handler ran. Each test
// function and data row gets a fresh directory and server from init(), which registers handlers
// but does not listen; a test calls listen() itself before expecting answers. Requests to a
// listening server go through ask(), while sendCommand() is called directly where nothing listens.
// A handler's empty result arrives as Done, any other text as Failed with that text.
Q_DECLARE_METATYPE(CommandReply::Status)

// The channel through which `clicker --stop` and `--capture` reach the running program: a server
// and its client in one process, the client on a thread of its own as another process would be.
class TestCommandChannel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void requestsAreAnsweredOnceDone_data();
    void requestsAreAnsweredOnceDone();
    void noServerIsNoProgram();
    void socketOfAnEndedProgramIsReplaced();
    void secondServerLeavesTheFirstAlone();
    void anotherUserIsDroppedUnanswered();
    void socketIsForTheUserAlone();
    void overlongRequestIsRefused();
    void pathIsInTheRuntimeDirectory();

private:
    CommandReply ask(const QByteArray &request);
    QString path() const { return directory->filePath("clicker.socket"); }

    // Declared before the server, so that it is destroyed after it: the socket's directory
    // outlives the server here too, as in cleanup().
    std::unique_ptr<QTemporaryDir> directory;
    std::unique_ptr<CommandServer> server;
    // Raised by the "stop" handler. One test object serves all tests, so init() sets it back to 0.
    int stops = 0;
};

void TestCommandChannel::init()
{
    directory = std::make_unique<QTemporaryDir>();
    QVERIFY(directory->isValid());
    stops = 0;
    server = std::make_unique<CommandServer>();
    server->handle("stop", [this] {
        ++stops;
        return QString();
    });
    server->handle("capture", [] { return QStringLiteral("no window here"); });
}

void TestCommandChannel::cleanup()
{
    // The server goes first, while the directory that holds its socket still exists.
    server.reset();
    directory.reset();
}

// Sends `request` from another thread while this one serves it.
CommandReply TestCommandChannel::ask(const QByteArray &request)
{
    return askWhileServing(path(), request);
}

void TestCommandChannel::requestsAreAnsweredOnceDone_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<CommandReply::Status>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stops");
    QTest::newRow("done") << QByteArray("stop") << CommandReply::Status::Done << "" << 1;
    QTest::newRow("cannot") << QByteArray("capture") << CommandReply::Status::Failed
                            << "no window here" << 0;
    QTest::newRow("unknown") << QByteArray("dance") << CommandReply::Status::Failed
                             << "unknown request 'dance'" << 0;
    // An empty request is still answered, with the empty name between the quotes, rather than
    // dropped.
    QTest::newRow("empty") << QByteArray() << CommandReply::Status::Failed << "unknown request ''"
                           << 0;
    QTest::newRow("another case") << QByteArray("STOP") << CommandReply::Status::Failed
                                  << "unknown request 'STOP'" << 0;
}

void TestCommandChannel::requestsAreAnsweredOnceDone()
{
    QFETCH(QByteArray, request);
    QFETCH(CommandReply::Status, status);
    QFETCH(QString, text);
    // This local hides the member of the same name: it is the row's expected count, and
    // `this->stops` below is what the handler counted.
    QFETCH(int, stops);
    QString error;
    QCOMPARE(server->listen(path(), &error), CommandServer::Start::Listening);
    const CommandReply reply = ask(request);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.text, text);
    // The answer came after the action: it has run, once, when the answer is there.
    QCOMPARE(this->stops, stops);
}

void TestCommandChannel::noServerIsNoProgram()
{
    // init() built the server but nothing called listen(), so there is no socket file at the path
    // at all.
    const CommandReply reply = sendCommand(path(), "stop", 5000);
    QCOMPARE(reply.status, CommandReply::Status::NoProgram);
}

// A program that crashed leaves its socket behind: nobody answers there, and the next program
// takes the place.
void TestCommandChannel::socketOfAnEndedProgramIsReplaced()
{
    const QByteArray file = QFile::encodeName(path());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly smaller, because one byte must stay for the terminating zero that `address{}`
    // supplies and memcpy() does not copy.
    QVERIFY(size_t(file.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, file.constData(), size_t(file.size()));
    const int left = socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(left >= 0);
    // bind() alone creates the file. Without a listen() on it, a later connection is refused.
    QCOMPARE(bind(left, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    // Closing the descriptor does not unlink the file, which is just the state a crash leaves.
    close(left);
    QVERIFY(QFileInfo::exists(path()));

    QCOMPARE(sendCommand(path(), "stop", 5000).status, CommandReply::Status::NoProgram);
    QString error;
    // A plain bind() on an existing path fails with EADDRINUSE, so listening succeeds only if the
    // leftover file is cleared away first.
    QCOMPARE(server->listen(path(), &error), CommandServer::Start::Listening);
    QCOMPARE(ask("stop").status, CommandReply::Status::Done);
    QCOMPARE(stops, 1);
}

void TestCommandChannel::secondServerLeavesTheFirstAlone()
{
    QString error;
    QCOMPARE(server->listen(path(), &error), CommandServer::Start::Listening);
    {
        CommandServer second;
        // Returns text, so an answer from this server would show as Failed and leave `stops`
        // unchanged.
        second.handle("stop", [] { return QStringLiteral("the second one answered"); });
        QCOMPARE(second.listen(path(), &error), CommandServer::Start::TakenByAnother);
        QCOMPARE(ask("stop").status, CommandReply::Status::Done);
    }
    // Nor does the second remove the first one's socket as it goes.
    QCOMPARE(ask("stop").status, CommandReply::Status::Done);
    QCOMPARE(stops, 2);
}

// As if the runtime directory and the socket let anyone in: the server itself refuses a peer that
// runs as another user.
void TestCommandChannel::anotherUserIsDroppedUnanswered()
{
    // The client still runs as the current user, so an expected id one higher makes it a stranger
    // without a second account.
    server->acceptOnlyUser(currentUser() + 1);
    QString error;
    QCOMPARE(server->listen(path(), &error), CommandServer::Start::Listening);
    const CommandReply reply = ask("stop");
    // NoAnswer, not NoProgram: something was listening, but it gave no reply.
    QCOMPARE(reply.status, CommandReply::Status::NoAnswer);
    QCOMPARE(stops, 0);

    server->acceptOnlyUser(currentUser());
    QCOMPARE(ask("stop").status, CommandReply::Status::Done);
    QCOMPARE(stops, 1);
}

void TestCommandChannel::socketIsForTheUserAlone()
{
    QString error;
    QCOMPARE(server->listen(path(), &error), CommandServer::Start::Listening);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFile::permissions(path()) & others, QFile::Permissions());
    QVERIFY(QFile::permissions(path()) & QFile::WriteOwner);
}

void TestCommandChannel::overlongRequestIsRefused()
{
    QString error;
    QCOMPARE(server->listen(path(), &error), CommandServer::Start::Listening);
    // No handler has this name either, so the text checked below is what tells the length limit
    // from an ordinary unknown request.
    const CommandReply reply = ask(QByteArray(100, 's'));
    QCOMPARE(reply.status, CommandReply::Status::Failed);
    QCOMPARE(reply.text, QStringLiteral("request too long"));
    QCOMPARE(stops, 0);
}

void TestCommandChannel::pathIsInTheRuntimeDirectory()
{
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    QFile::setPermissions(directory->path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(directory->path()));
    const QString channel = commandChannelPath();
    // Written before the comparison, because a failing QCOMPARE returns at once and would leave
    // the temporary path in the environment.
    qputenv("XDG_RUNTIME_DIR", previous);
    QCOMPARE(channel, path());
}

QTEST_GUILESS_MAIN(TestCommandChannel)
#include "tst_commandchannel.moc"
