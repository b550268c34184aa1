// SPDX-License-Identifier: MIT
#pragma once

#include "run/clickrunner.h"

#include <QObject>
#include <QTimer>

class PointCellDelegate;
class QLabel;
class QTableWidget;

// Shows what the runs are doing: how many are going, the passes and clicks they have made, and
// the rows they are at, highlighted in the table. Runs tell of their progress at most once per
// look at it, and it is looked at no more often than every `interval`; with nothing going on,
// nothing wakes.
class RunDisplay : public QObject
{
    Q_OBJECT

public:
    static constexpr int interval = 50; // ms

    RunDisplay(ClickRunner &runner, PointList &points, QLabel *status, QTableWidget *table,
               PointCellDelegate *cells, QObject *parent = nullptr);

    // Shows the state now: after Start and Stop, and when the list has changed under the runs.
    void refresh();

signals:
    // The status shows `text` now: the runs have begun, made progress or ended.
    void statusChanged(const QString &text);

private:
    void progressed(); // a run has told of progress
    void show(const ClickRunner::Progress &progress);
    void showRunRows();

    ClickRunner &runner;
    PointList &points;
    QLabel *status;
    QTableWidget *table;
    PointCellDelegate *cells;
    QTimer pause; // the least time between two looks
    ClickRunner::Progress shown;
    bool everStarted = false;
};
