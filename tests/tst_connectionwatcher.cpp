// SPDX-License-Identifier: MIT
#include "interruptpoll.h"
#include "platform/x11/connectionwatcher.h"

#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Failures of poll() to hand to threads other than the test's own, one per call.
std::atomic<int> pollFailures{0};
pid_t testThread = 0;

} // namespace

// Stands in for the C library's poll() in this program, so that a test can make it fail.
extern "C" int poll(pollfd *fds, nfds_t count, int timeout)
{
    using Poll = int (*)(pollfd *, nfds_t, int);
    static const auto systemPoll = reinterpret_cast<Poll>(dlsym(RTLD_NEXT, "poll"));
    if (pid_t(syscall(SYS_gettid)) != testThread && pollFailures > 0) {
        --pollFailures;
        errno = ENOMEM;
        return -1;
    }
    return systemPoll(fds, count, timeout);
}

namespace {

void ignoreSignal(int) {}

// A pipe standing in for the X connection, and a drain that reads what comes through it.
struct Connection
{
    int ends[2] = {-1, -1};
    std::atomic<int> bytes{0};
    std::atomic<int> drains{0};

    Connection()
    {
        if (::pipe(ends) != 0)
            qFatal("no pipe");
        ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    }
    ~Connection()
    {
        ::close(ends[0]);
        ::close(ends[1]);
    }
    bool send() { return ::write(ends[1], "x", 1) == 1; }
    bool drain()
    {
        ++drains;
        char buffer[64];
        ssize_t got;
        while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0)
            bytes += int(got);
        return true;
    }
};

// Collects what is written to stderr while it lives.
class CapturedStderr
{
public:
    CapturedStderr()
    {
        file.open();
        saved = ::dup(STDERR_FILENO);
        ::dup2(file.handle(), STDERR_FILENO);
    }
    ~CapturedStderr() { restore(); }
    QStringList lines()
    {
        restore();
        file.seek(0);
        return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        saved = -1;
    }
    QTemporaryFile file;
    int saved = -1;
};

} // namespace

class TestConnectionWatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void drainsWhenTheConnectionHasInput();
    void aSignalOnTheThreadDoesNotEndTheWatch();
    void aFailedWaitIsReportedOnceAndEndsTheWatch();
};

void TestConnectionWatcher::initTestCase()
{
    testThread = pid_t(syscall(SYS_gettid));
    struct sigaction action = {};
    action.sa_handler = ignoreSignal; // no SA_RESTART, as most handlers are set up
    sigemptyset(&action.sa_mask);
    sigaction(SIGUSR1, &action, nullptr);
}

void TestConnectionWatcher::drainsWhenTheConnectionHasInput()
{
    Connection connection;
    ConnectionWatcher watcher("the test's watch", connection.ends[0],
                              [&] { return connection.drain(); });
    QTRY_COMPARE(connection.drains.load(), 1); // once at the start
    QVERIFY(connection.send());
    QTRY_COMPARE(connection.bytes.load(), 1);
}

void TestConnectionWatcher::aSignalOnTheThreadDoesNotEndTheWatch()
{
    Connection connection;
    ConnectionWatcher watcher("the test's watch", connection.ends[0],
                              [&] { return connection.drain(); });
    QVERIFY(connection.send());
    QTRY_COMPARE(connection.bytes.load(), 1);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(interruptPolls(SIGUSR1));
        QVERIFY(connection.send());
        QTRY_COMPARE(connection.bytes.load(), 2 + i);
    }
}

void TestConnectionWatcher::aFailedWaitIsReportedOnceAndEndsTheWatch()
{
    Connection connection;
    CapturedStderr stderrLines;
    pollFailures = 1;
    {
        ConnectionWatcher watcher("The test's watch", connection.ends[0],
                                  [&] { return connection.drain(); });
        QTRY_COMPARE(pollFailures.load(), 0);
        QVERIFY(connection.send());
    } // the thread has ended once this returns
    QCOMPARE(connection.bytes.load(), 0);
    QCOMPARE(stderrLines.lines(),
             QStringList{"The test's watch stopped: waiting for the X connection failed: "
                         "Cannot allocate memory"});
}

QTEST_GUILESS_MAIN(TestConnectionWatcher)
#include "tst_connectionwatcher.moc"
