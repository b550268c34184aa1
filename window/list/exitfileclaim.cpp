// SPDX-License-Identifier: MIT
#include "exitfileclaim.h"

#include <QFileInfo>

namespace {

QString numbered(const QString &path, int number)
{
    const QFileInfo file(path);
    return file.path() + QLatin1Char('/') + file.completeBaseName() + QLatin1Char('-') +
           QString::number(number) + QLatin1Char('.') + file.suffix();
}

} // namespace

ExitFileClaim::ExitFileClaim(const QString &usualPath) : usual(usualPath)
{
    for (int number = 1;; ++number) {
        const QString candidate = number == 1 ? usual : numbered(usual, number);
        auto candidateLock = std::make_unique<QLockFile>(candidate + QStringLiteral(".lock"));
        // Stale only when its window is gone, however long a live one has held it.
        candidateLock->setStaleLockTime(0);
        if (candidateLock->tryLock()) {
            claimed = candidate;
            lock = std::move(candidateLock);
            return;
        }
        if (candidateLock->error() != QLockFile::LockFailedError) {
            // No lock can be made here (a folder without write permission): the window's saves
            // fail there as well, and it says so.
            claimed = candidate;
            return;
        }
    }
}
