// SPDX-License-Identifier: MIT
#include "realdesktop.h"
#include "testuser.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include <unistd.h>

namespace {

// Runs a whole desktop session under a harness script and talks with it in lines: commands go to
// its standard input, and read() sorts what it prints into presses, environment variables, monitor
// areas and answers. start() has to succeed first, because programs are launched with the
// variables the harness has reported. start() and command() both wait by calling read() until
// their answer is there, the harness has ended or the time is up. Under root, the harness and the
// programs run as a separate user, who is given the directory too.
const char desktopUser[] = "clickerdesktop";
// A desktop starts in seconds; on a busy machine in many more.
constexpr int startMs = 120000;
constexpr int commandMs = 90000;

} // namespace

RealDesktop::~RealDesktop()
{
    // The programs are clients of the desktop, so they are ended first, while it still runs.
    for (const std::unique_ptr<QProcess> &program : programs) {
        if (program->state() != QProcess::NotRunning) {
            program->terminate();
            if (!program->waitForFinished(10000))
                program->kill();
        }
    }
    // Destroying a QProcess waits for its program to end, so those just killed are gone before the
    // harness is told to stop.
    programs.clear();
    if (harness.state() != QProcess::NotRunning) {
        harness.closeWriteChannel(); // the harness ends the desktop when its input ends
        if (!harness.waitForFinished(30000)) {
            harness.kill();
            harness.waitForFinished();
        }
    }
}

bool RealDesktop::installed() const
{
    // The portal's backends are started by the bus, which finds them by these files.
    const QString services = QStringLiteral("/usr/share/dbus-1/services/");
    // Any kind other than "gnome" is checked as KDE.
    const QStringList needed =
        kind == "gnome"
            ? QStringList{"mutter", services + "org.freedesktop.impl.portal.desktop.gnome.service"}
            : QStringList{"kwin_wayland",
                          services + "org.freedesktop.impl.portal.desktop.kde.service"};
    // A name that begins with a slash is a file that must exist; the others are looked up on PATH.
    for (const QString &program :
         needed + QStringList{"pipewire", "wireplumber", "dbus-run-session",
                              "/usr/libexec/xdg-desktop-portal"})
        if (program.startsWith('/') ? !QFile::exists(program)
                                    : QStandardPaths::findExecutable(program).isEmpty())
            return false;
    return true;
}

QStringList RealDesktop::asUser(const QString &program, const QStringList &arguments,
                                QString *run) const
{
    // Only root can change to another user, so anyone else runs the program directly. Under root,
    // setpriv becomes the program to run and the real one moves into its arguments.
    if (geteuid() != 0) {
        *run = program;
        return arguments;
    }
    // Relies on the account being there: start() gets it from testUser() before it first comes
    // here.
    const passwd *user = getpwnam(desktopUser);
    *run = "setpriv";
    // --init-groups replaces root's supplementary groups with the user's own; setpriv refuses a
    // new group id without being told what becomes of them.
    return QStringList{QStringLiteral("--reuid=%1").arg(user->pw_uid),
                       QStringLiteral("--regid=%1").arg(user->pw_gid), "--init-groups", program} +
           arguments;
}

bool RealDesktop::start(QString *error)
{
    if (!dir.isValid()) {
        *error = "cannot make the desktop's directory";
        return false;
    }
    if (geteuid() == 0) {
        const passwd *user = testUser(desktopUser, error);
        if (!user)
            return false;
        // QTemporaryDir makes it 0700: only that user (and root) may enter it.
        if (chown(QFile::encodeName(dir.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
            *error = "cannot hand the desktop's directory to its user";
            return false;
        }
    }
    // Built up from nothing, so that no variable of the test's own session, such as its display or
    // bus address, reaches the desktop.
    QProcessEnvironment environment;
    environment.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    environment.insert("HOME", dir.path());
    environment.insert("XDG_RUNTIME_DIR", dir.path());
    environment.insert("LANG", "C.UTF-8");
    harness.setProcessEnvironment(environment);
    harness.setStandardErrorFile(dir.filePath("harness.log"));
    QString program;
    const QStringList arguments =
        asUser("dbus-run-session", {"--", "/usr/bin/python3", REALDESKTOP_PATH, kind, dir.path()},
               &program);
    harness.start(program, arguments);
    // Stops early when the harness exits, so a failed start does not take the full two minutes.
    // That is why "ready" is looked for again below.
    const bool ready = QTest::qWaitFor(
        [&] {
            read();
            return answers.contains("ready") || harness.state() == QProcess::NotRunning;
        },
        startMs);
    if (ready && answers.contains("ready"))
        return true;
    QFile log(dir.filePath("harness.log"));
    log.open(QIODevice::ReadOnly);
    *error =
        QStringLiteral("the %1 desktop did not start: %2").arg(kind, log.readAll().right(3000));
    return false;
}

void RealDesktop::read()
{
    // A read can end in the middle of a line; the rest stays in `pending` until its newline comes.
    pending += harness.readAllStandardOutput();
    for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
        const QString line = QString::fromUtf8(pending.left(end));
        pending.remove(0, end + 1);
        const QStringList words = line.split(' ');
        // "press 30 40 1" adds (30, 40). Presses of other buttons are dropped, and the last branch
        // keeps them out of the answers.
        if (words[0] == "press" && words.size() == 4 && words[3] == "1") {
            seen.append(QPoint(words[1].toInt(), words[2].toInt()));
        } else if (words[0] == "env") {
            const int equals = words[1].indexOf('=');
            // The value is cut from the whole line because it may contain spaces: in "env A=b c",
            // `equals` is 1 and mid(6) gives "b c", where words[1] holds only "A=b".
            clientEnvironment.insert(words[1].left(equals), line.mid(4 + equals + 1));
        } else if (words[0] == "monitor" && words.size() == 5) {
            areas.append(
                QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt()));
        } else if (words[0] != "press") {
            answers.append(line);
        }
    }
}

QVector<QPoint> RealDesktop::presses()
{
    read();
    return seen;
}

bool RealDesktop::command(const QString &line, QString *error)
{
    harness.write(line.toUtf8() + '\n');
    const QString done = "done " + line;
    // The colon ends the repeated command, so that "failed move 1:" does not match the answer to
    // "move 10".
    const QString failed = "failed " + line + ':';
    QString answer;
    const bool answered = QTest::qWaitFor(
        [&] {
            read();
            for (const QString &said : answers)
                if (said == done || said.startsWith(failed))
                    answer = said;
            return !answer.isEmpty() || harness.state() == QProcess::NotRunning;
        },
        commandMs);
    // Taken out so that the same command sent again waits for its new answer instead of finding
    // this one.
    answers.removeAll(answer);
    if (answer == done)
        return true;
    *error = answered ? answer : QStringLiteral("no answer to '%1'").arg(line);
    return false;
}

QProcess *RealDesktop::startProgram(const QStringList &arguments)
{
    auto program = std::make_unique<QProcess>();
    // Starts from what the harness reported, which is how the program finds this desktop; the
    // settings below override it.
    QProcessEnvironment environment = clientEnvironment;
    environment.insert("PATH", qEnvironmentVariable("PATH", "/usr/bin:/bin"));
    environment.insert("LANG", "C.UTF-8");
    environment.insert("QT_QPA_PLATFORM", "wayland");
    program->setProcessEnvironment(environment);
    program->setWorkingDirectory(dir.path());
    QString run;
    const QStringList runArguments = asUser(CLICKER_PATH, arguments, &run);
    program->start(run, runArguments);
    // This object keeps ownership. The pointer returned stays good while more programs are added,
    // since only the owning pointers move, and until the desktop is destroyed.
    programs.push_back(std::move(program));
    return programs.back().get();
}

int RealDesktop::runProgram(const QStringList &arguments, QByteArray *output, QByteArray *errors)
{
    QProcess *program = startProgram(arguments);
    // On a timeout the program goes on running until the destructor ends it, and `output` is left
    // untouched. The -1 also stands for a crash.
    if (!QTest::qWaitFor([&] { return program->state() == QProcess::NotRunning; }, commandMs))
        return -1;
    *output = program->readAllStandardOutput();
    if (errors)
        *errors = program->readAllStandardError();
    return program->exitStatus() == QProcess::NormalExit ? program->exitCode() : -1;
}

QString RealDesktop::writeFile(const QString &name, const QStringList &lines)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(lines.join('\n').toUtf8() + '\n');
    // Under root the file belongs to root, so the desktop's user can read it only through the
    // permission for others.
    file.setPermissions(file.permissions() | QFileDevice::ReadOther);
    return file.fileName();
}
