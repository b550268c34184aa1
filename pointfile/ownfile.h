// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// A file read only when it is the user's own: a regular file that this user owns, reached
// without a symbolic link at its path. In a folder others can write, another user can put a
// link or a file of theirs where one of ours is expected; its content is then none of ours.
struct OwnFile
{
    enum class Found { Own, Missing, NotOwn, Unreadable };
    Found found = Found::Missing;
    QByteArray content;                   // when Own
    QFileDevice::Permissions permissions; // when Own
    QString error;                        // why, when Unreadable
};

OwnFile readOwnFile(const QString &path);
