// SPDX-License-Identifier: MIT
#pragma once

#include "backgroundsaver.h"
#include "exitfileclaim.h"
#include "points/pointlist.h"

#include <QObject>
#include <QTimer>

#include <memory>

// Keeps the exit file current: a change to the list is written there within `delay`, changes
// that come meanwhile in the same write, so a crash loses at most that much. The writing goes on
// a thread of its own, so that a long list does not hold the window. Before this session first
// writes it, the previous session's exit file, unless it is empty, is copied to previousPath(),
// so the list it held can still be imported. When another window holds the usual exit file,
// this one keeps its list in a file of its own beside it (see ExitFileClaim); while it can lock
// none, it writes none, and says so as it does of a failed save.
class ListAutosave : public QObject
{
    Q_OBJECT

public:
    static constexpr int delay = 500; // ms

    ListAutosave(const QString &usualPath, const PointList &points, QObject *parent = nullptr);
    // Ends the writing thread once what waits is written; the file stays this window's until then.
    ~ListAutosave() override;

    static QString previousPath(const QString &path);
    // The file this window keeps its list in.
    QString path() const { return claim.path(); }
    bool besideTheUsual() const { return claim.besideTheUsual(); }

    // The list has changed.
    void schedule();
    // Writes the list now (at exit); false when that failed, which stderr is told.
    bool saveNow();

signals:
    // The window has claimed a file to keep its list in, which it could not at start.
    void pathChanged();
    // A write of the exit file has been tried.
    void attempted(bool saved);
    // A save failed for a new reason, said as the window shows it; or, with an empty text, the
    // list is saved again.
    void failureChanged(const QString &notice);

private:
    // Whether this window has claimed its file, which it tries to again when it has not.
    bool holdsTheFile();
    SaveOutcome unclaimed() const;
    // On the writing thread.
    SaveOutcome write(const QVector<ClickPoint> &list);
    bool keepPrevious(QString *notice, QString *logLine);
    // On the window's thread.
    void report(const SaveOutcome &outcome, bool atExit);

    ExitFileClaim claim; // changed only until a file is claimed, before any write
    const PointList &points;
    QTimer timer;
    bool previousKept = false; // the writing thread's
    QString failure;           // the notice shown, empty while saving works
    std::unique_ptr<BackgroundSaver> saver;
};
