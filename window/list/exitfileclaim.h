// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The file one window keeps its list in, so that two windows in one folder never write each
// other's list or its previous copy. The first window takes the usual file and holds a lock on it
// while it lives; the lock of a window that crashed is taken over. Another window takes the first
// free one of name-2.txt, name-3.txt, ... beside it. A window that can make no lock (the disk is
// full, the folder closed to it) claims no file until it can.
class ExitFileClaim
{
public:
    explicit ExitFileClaim(const QString &usualPath);

    // Tries again to claim a file, when none is claimed yet; true once one is.
    bool claim();
    bool claimed() const { return lock != nullptr; }
    // The file claimed; the usual one while none is.
    QString path() const { return claimedPath.isEmpty() ? usual : claimedPath; }
    // Whether another window holds the usual file, so that this one keeps its list beside it.
    bool besideTheUsual() const { return claimed() && claimedPath != usual; }
    // Why no lock could be made, in the system's words, while no file is claimed.
    QString whyUnclaimed() const { return why; }

private:
    const QString usual;
    QString claimedPath;
    QString why;
    std::unique_ptr<QLockFile> lock;
};
