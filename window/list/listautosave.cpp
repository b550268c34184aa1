// SPDX-License-Identifier: MIT
#include "listautosave.h"

#include "pointfile/atomicwrite.h"
#include "pointfile/ownfile.h"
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

ListAutosave::ListAutosave(const QString &usualPath, const PointList &points, QObject *parent)
    : QObject(parent), claim(usualPath), points(points)
{
    timer.setSingleShot(true);
    timer.setInterval(delay);
    connect(&timer, &QTimer::timeout, this, [this] {
        if (holdsTheFile())
            saver->save(this->points.points());
        else
            report(unclaimed(), false);
    });
    saver = std::make_unique<BackgroundSaver>(
        [this](const QVector<ClickPoint> &list) { return write(list); },
        [this](const SaveOutcome &outcome) {
            QMetaObject::invokeMethod(
                this, [this, outcome] { report(outcome, false); }, Qt::QueuedConnection);
        });
}

ListAutosave::~ListAutosave()
{
    saver.reset(); // before the lock on the file goes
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
    const SaveOutcome outcome = holdsTheFile() ? saver->saveAndWait(points.points()) : unclaimed();
    report(outcome, true);
    return outcome.saved;
}

bool ListAutosave::holdsTheFile()
{
    if (claim.claimed())
        return true;
    // Claimed here, before any write is handed to the writing thread, and never changed after.
    if (!claim.claim())
        return false;
    emit pathChanged();
    return true;
}

SaveOutcome ListAutosave::unclaimed() const
{
    SaveOutcome outcome;
    outcome.notice = tr("无法锁定 %1：%2。另一个窗口可能也在那里保存列表，所以列表没有保存。")
                         .arg(shown(path()), claim.whyUnclaimed());
    outcome.logLine = QStringLiteral("Could not save the point list to %1, as no lock could be "
                                     "made on it: %2")
                          .arg(path(), claim.whyUnclaimed());
    return outcome;
}

SaveOutcome ListAutosave::write(const QVector<ClickPoint> &list)
{
    SaveOutcome outcome;
    if (!keepPrevious(&outcome.notice, &outcome.logLine))
        return outcome;
    QString error;
    outcome.saved = PointFile::write(path(), list, &error);
    if (!outcome.saved) {
        outcome.notice = tr("无法保存列表到 %1：%2。").arg(shown(path()), error);
        outcome.logLine =
            QStringLiteral("Could not save the point list to %1: %2").arg(path(), error);
    }
    return outcome;
}

void ListAutosave::report(const SaveOutcome &outcome, bool atExit)
{
    if (outcome.saved) {
        if (!failure.isEmpty()) {
            failure.clear();
            emit failureChanged(failure);
        }
        emit attempted(true);
        return;
    }
    // Said once, not at every failed write; and at exit, when the list is about to go.
    if (atExit || outcome.notice != failure)
        qWarning().noquote() << outcome.logLine;
    if (outcome.notice != failure) {
        failure = outcome.notice;
        emit failureChanged(failure + tr("用“导出”仍可把列表保存到别处。"));
    }
    emit attempted(false);
}

bool ListAutosave::keepPrevious(QString *notice, QString *logLine)
{
    if (previousKept)
        return true;
    const OwnFile previous = readOwnFile(path());
    QString error = previous.error;
    if (previous.found == OwnFile::Found::Own && !previous.content.isEmpty()) {
        // The copy may be read by no one the file itself is closed to.
        previousKept = writeAtomically(
            previousPath(path()),
            [&](QIODevice &copy, QString *copyError) {
                if (copy.write(previous.content) == previous.content.size())
                    return true;
                *copyError = copy.errorString();
                return false;
            },
            &error, previous.permissions);
    } else if (previous.found != OwnFile::Found::Unreadable) {
        // Nothing from before worth keeping: an empty list would only push out the copy of an
        // older one (left there by a session that ended without points), and a link or another
        // user's file holds no list of ours.
        previousKept = true;
    }
    if (previousKept)
        return true;
    // Writing the list now would lose the previous one.
    *notice = tr("无法把上次的列表复制到 %1：%2。为保留它，列表没有保存到 %3。")
                  .arg(shown(previousPath(path())), error, shown(path()));
    *logLine = QStringLiteral("Could not keep the previous point list as %1 (%2), so the list "
                              "was not saved to %3")
                   .arg(previousPath(path()), error, path());
    return false;
}
