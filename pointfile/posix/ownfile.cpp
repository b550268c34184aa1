// SPDX-License-Identifier: MIT
#include "pointfile/ownfile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens a path once, then judges and reads the file through that one descriptor, so that the file
// checked is the file read even if the path changes in between. Type and owner come from fstat,
// and only a regular file of the effective user is read. Its mode bits, mapped to Qt's flags, go
// out with the content.
QFileDevice::Permissions permissionsOf(mode_t mode)
{
    QFileDevice::Permissions permissions;
    // The owner's bits set the User flags too, which fits as the file is already known to be this
    // user's: mode 0640 gives read and write for Owner and User, and ReadGroup.
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IXUSR, QFileDevice::ExeOwner | QFileDevice::ExeUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IXGRP, QFileDevice::ExeGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther},
        {S_IXOTH, QFileDevice::ExeOther},
    };
    for (const auto &[bit, permission] : bits) {
        if (mode & bit)
            permissions |= permission;
    }
    return permissions;
}

} // namespace

OwnFile readOwnFile(const QString &path)
{
    OwnFile file;
    // Not blocking: a FIFO put there would hold the open.
    const int descriptor =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        const int code = errno;
        // O_NOFOLLOW makes a symbolic link at the end of the path fail with ELOOP.
        file.found = code == ENOENT  ? OwnFile::Found::Missing
                     : code == ELOOP ? OwnFile::Found::NotOwn
                                     : OwnFile::Found::Unreadable;
        file.error = qt_error_string(code);
        return file;
    }
    struct stat status = {};
    if (::fstat(descriptor, &status) != 0) {
        file.found = OwnFile::Found::Unreadable;
        file.error = qt_error_string(errno);
    } else if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        file.found = OwnFile::Found::NotOwn;
    } else {
        // DontCloseHandle leaves the descriptor to the close below, which the three branches
        // share.
        QFile opened;
        if (opened.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            file.content = opened.readAll();
        // A failed open and a read that broke off both show here, so content counts only with Own.
        if (opened.error() != QFileDevice::NoError) {
            file.found = OwnFile::Found::Unreadable;
            file.error = opened.errorString();
        } else {
            file.found = OwnFile::Found::Own;
            file.permissions = permissionsOf(status.st_mode);
        }
    }
    ::close(descriptor);
    return file;
}
