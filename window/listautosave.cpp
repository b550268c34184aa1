// SPDX-License-Identifier: MIT
#include "listautosave.h"

#include "pointfile/atomicwrite.h"
#include "pointfile/pointfile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

ListAutosave::ListAutosave(const QString &path, const PointList &points, QObject *parent)
    : QObject(parent), path(path), points(points)
{
    timer.setSingleShot(true);
    timer.setInterval(delay);
    connect(&timer, &QTimer::timeout, this, [this] { save(false); });
}

QString ListAutosave::previousPath(const QString &path)
{
    // Still a .txt, so the Import dialog lists it beside the exit file.
    const QFileInfo file(path);
    return file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral(".previous.") +
           file.suffix();
}

void ListAutosave::schedule()
{
    // Not restarted by later changes: the first one is written within the delay.
    if (!timer.isActive())
        timer.start();
}

bool ListAutosave::saveNow()
{
    timer.stop();
    return save(true);
}

bool ListAutosave::save(bool atExit)
{
    QString notice;
    QString logLine;
    if (keepPrevious(&notice, &logLine)) {
        QString error;
        if (PointFile::write(path, points.points(), &error)) {
            if (!failure.isEmpty()) {
                failure.clear();
                emit failureChanged(failure);
            }
            emit attempted(true);
            return true;
        }
        notice = tr("无法保存列表到 %1：%2。").arg(shown(path), error);
        logLine = QStringLiteral("Could not save the point list to %1: %2").arg(path, error);
    }
    // Said once, not at every failed write; and at exit, when the list is about to go.
    if (atExit || notice != failure)
        qWarning().noquote() << logLine;
    if (notice != failure) {
        failure = notice;
        emit failureChanged(failure + tr("用“导出”仍可把列表保存到别处。"));
    }
    emit attempted(false);
    return false;
}

bool ListAutosave::keepPrevious(QString *notice, QString *logLine)
{
    if (previousKept)
        return true;
    const QFileInfo exitFile(path);
    if (!exitFile.isFile() || exitFile.size() == 0) {
        // Nothing from before worth keeping: an empty list would only push out the copy of an
        // older one (left there by a session that ended without points).
        previousKept = true;
        return true;
    }
    QFile previous(path);
    QString error;
    if (previous.open(QIODevice::ReadOnly)) {
        const QByteArray content = previous.readAll();
        if (previous.error() == QFileDevice::NoError) {
            previousKept = writeAtomically(
                previousPath(path),
                [&](QIODevice &copy, QString *copyError) {
                    if (copy.write(content) == content.size())
                        return true;
                    *copyError = copy.errorString();
                    return false;
                },
                &error);
        } else {
            error = previous.errorString();
        }
    } else {
        error = previous.errorString();
    }
    if (previousKept)
        return true;
    // Writing the list now would lose the previous one.
    *notice = tr("无法把上次的列表复制到 %1：%2。为保留它，列表没有保存到 %3。")
                  .arg(shown(previousPath(path)), error, shown(path));
    *logLine = QStringLiteral("Could not keep the previous point list as %1 (%2), so the list "
                              "was not saved to %3")
                   .arg(previousPath(path), error, path);
    return false;
}
