// SPDX-License-Identifier: MIT
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The file one window keeps its list in, so that two windows in one folder never write each
// other's list or its previous copy. The first window takes the usual file and holds a lock on it
// while it lives; the lock of a window that crashed is taken over. Another window takes the first
// free one of name-2.txt, name-3.txt, ... beside it.
class ExitFileClaim
{
public:
    explicit ExitFileClaim(const QString &usualPath);

    QString path() const { return claimed; }
    // Whether another window holds the usual file, so that this one keeps its list beside it.
    bool besideTheUsual() const { return claimed != usual; }

private:
    const QString usual;
    QString claimed;
    std::unique_ptr<QLockFile> lock;
};
