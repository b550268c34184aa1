// SPDX-License-Identifier: MIT
#pragma once

#include "points/pointlist.h"

#include <QObject>
#include <QTimer>

// Keeps the exit file current: a change to the list is written there within `delay`, changes
// that come meanwhile in the same write, so a crash loses at most that much. Before this
// session first writes it, the previous session's exit file, unless it is empty, is copied to
// previousPath(), so the list it held can still be imported.
class ListAutosave : public QObject
{
    Q_OBJECT

public:
    static constexpr int delay = 500; // ms

    ListAutosave(const QString &path, const PointList &points, QObject *parent = nullptr);

    static QString previousPath(const QString &path);

    // The list has changed.
    void schedule();
    // Writes the list now (at exit); false when that failed, which stderr is told.
    bool saveNow();

signals:
    // A write of the exit file has been tried.
    void attempted(bool saved);
    // A save failed for a new reason, said as the window shows it; or, with an empty text, the
    // list is saved again.
    void failureChanged(const QString &notice);

private:
    bool save(bool atExit);
    bool keepPrevious(QString *notice, QString *logLine);

    const QString path;
    const PointList &points;
    QTimer timer;
    bool previousKept = false;
    QString failure; // the notice shown, empty while saving works
};
