// SPDX-License-Identifier: MIT
#include "exitfileclaim.h"

#include <QFileInfo>
#include <QTemporaryFile>

namespace {

QString numbered(const QString &path, int number)
{
    const QFileInfo file(path);
    return file.path() + QLatin1Char('/') + file.completeBaseName() + QLatin1Char('-') +
           QString::number(number) + QLatin1Char('.') + file.suffix();
}

// QLockFile keeps no system error: a file made and written as a lock file is gives it.
QString whyNoFileCanBeMadeBeside(const QString &path)
{
    QTemporaryFile probe(path + QStringLiteral(".XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    if (probe.write(QByteArray(256, 'x')) < 0 || !probe.flush())
        return probe.errorString();
    return QStringLiteral("the lock file could not be made");
}

} // namespace

ExitFileClaim::ExitFileClaim(const QString &usualPath) : usual(usualPath)
{
    claim();
}

bool ExitFileClaim::claim()
{
    if (claimed())
        return true;
    for (int number = 1;; ++number) {
        const QString candidate = number == 1 ? usual : numbered(usual, number);
        auto candidateLock = std::make_unique<QLockFile>(candidate + QStringLiteral(".lock"));
        // Stale only when its window is gone, however long a live one has held it.
        candidateLock->setStaleLockTime(0);
        if (candidateLock->tryLock()) {
            claimedPath = candidate;
            lock = std::move(candidateLock);
            why.clear();
            return true;
        }
        if (candidateLock->error() != QLockFile::LockFailedError) {
            // Without a lock another window could take the same file, now or once the cause is
            // gone: this one writes none.
            why = whyNoFileCanBeMadeBeside(candidate);
            return false;
        }
    }
}
