// SPDX-License-Identifier: MIT
#include "atomicwrite.h"

#include "durablereplace.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

NativePath nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return path.toStdWString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

} // namespace

bool writeAtomically(const QString &path, const std::function<bool(QIODevice &, QString *)> &fill,
                     QString *error, std::optional<QFileDevice::Permissions> permissions)
{
    const QFileInfo target(path);
    QString temporaryPath;
    {
        QTemporaryFile temporary(target.absolutePath() + QLatin1String("/.") + target.fileName() +
                                 QLatin1String(".XXXXXX"));
        if (!temporary.open()) {
            *error = temporary.errorString();
            return false;
        }
        // A replaced file keeps its permissions; a new one gets the usual rw-r--r--.
        if (!permissions)
            permissions =
                target.isFile() && !target.isSymLink()
                    ? target.permissions()
                    : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        // The content is made in memory and written here: a file device that runs out of space
        // part way through a write does not always keep the system's reason.
        QByteArray content;
        QBuffer buffer(&content);
        buffer.open(QIODevice::WriteOnly);
        QString fillError;
        if (!fill(buffer, &fillError)) {
            *error = fillError.isEmpty() ? QStringLiteral("the content to write could not be made")
                                         : fillError;
            return false;
        }
        if (const int code =
                writeAll(temporary.handle(), content.constData(), size_t(content.size()))) {
            *error = qt_error_string(code);
            return false;
        }
        if (!temporary.setPermissions(*permissions)) {
            *error = temporary.errorString();
            return false;
        }
        if (const int code = syncFile(temporary.handle())) {
            *error = qt_error_string(code);
            return false;
        }
        temporary.setAutoRemove(false);
        temporaryPath = temporary.fileName();
    } // QTemporaryFile's close() keeps the file open, and Windows renames no open file

    if (const int code = replaceDurably(nativePath(temporaryPath), nativePath(path))) {
        QFile::remove(temporaryPath);
        *error = qt_error_string(code);
        return false;
    }
    return true;
}
