#include "atomicwrite.h"

#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

bool syncToDisk(QFileDevice &file)
{
#ifdef Q_OS_WIN
    return _commit(file.handle()) == 0;
#else
    return fsync(file.handle()) == 0;
#endif
}

} // namespace

bool writeAtomically(const QString &path, const std::function<bool(QIODevice &)> &fill,
                     QString *error)
{
    const QFileInfo target(path);
    QTemporaryFile temporary(target.absolutePath() + QLatin1String("/.") + target.fileName() +
                             QLatin1String(".XXXXXX"));
    if (!temporary.open()) {
        *error = temporary.errorString();
        return false;
    }
    // A replaced file keeps its permissions; a new one gets the usual rw-r--r--.
    const QFile::Permissions permissions =
        target.isFile() && !target.isSymLink()
            ? target.permissions()
            : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (!fill(temporary) || !temporary.flush() || !temporary.setPermissions(permissions)) {
        *error = temporary.errorString();
        return false;
    }
    if (!syncToDisk(temporary)) {
        *error = qt_error_string();
        return false;
    }
    temporary.close();

    std::error_code renameError;
    std::filesystem::rename(nativePath(temporary.fileName()), nativePath(path), renameError);
    if (renameError) {
        *error = QString::fromStdString(renameError.message());
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}
