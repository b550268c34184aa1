// SPDX-License-Identifier: MIT
#include "testuser.h"

#include <QProcess>

// Looks the account up first and runs useradd only when it is absent, so later calls reuse it,
// then looks it up again. The result is getpwnam's static storage: never free it, and copy what
// must outlast another lookup.
const passwd *testUser(const char *name, QString *error)
{
    if (const passwd *user = getpwnam(name))
        return user;
    QProcess useradd;
    useradd.start("useradd", {"--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                              "--home-dir", "/nonexistent", name});
    if (!useradd.waitForFinished(20000) || useradd.exitCode() != 0) {
        *error = QStringLiteral("cannot create the user %1: %2 %3")
                     .arg(QString::fromLatin1(name), useradd.errorString(),
                          QString::fromLocal8Bit(useradd.readAllStandardError()));
        return nullptr;
    }
    if (const passwd *user = getpwnam(name))
        return user;
    *error = QStringLiteral("the user %1, just made, is not found").arg(QString::fromLatin1(name));
    return nullptr;
}
