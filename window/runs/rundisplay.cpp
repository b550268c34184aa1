// SPDX-License-Identifier: MIT
#include "rundisplay.h"

#include "window/list/pointcelldelegate.h"

#include <QLabel>
#include <QTableWidget>

#include <algorithm>

// Turns the runner's progress into a status text and highlighted table rows. The runner's listener
// only posts a queued call, so the widgets are touched in this object's thread. The first report
// is shown at once and starts the pause; reports during the pause are dropped, and its end looks
// again, restarting it only if the counts moved. Explicit refreshes show the state without regard
// to the pause.
RunDisplay::RunDisplay(ClickRunner &runner, PointList &points, QLabel *status, QTableWidget *table,
                       PointCellDelegate *cells, QObject *parent)
    : QObject(parent), runner(runner), points(points), status(status), table(table), cells(cells)
{
    pause.setSingleShot(true);
    pause.setInterval(interval);
    connect(&pause, &QTimer::timeout, this, [this] {
        // Progress that came during the pause was told no one; look once more, and rest when
        // nothing has changed.
        const ClickRunner::Progress now = this->runner.takeProgress();
        if (now.runs != shown.runs || now.passes != shown.passes || now.clicks != shown.clicks) {
            show(now);
            pause.start();
        }
    });
    runner.setProgressListener([this] {
        QMetaObject::invokeMethod(
            this, [this] { progressed(); }, Qt::QueuedConnection);
    });
    show(runner.takeProgress());
}

void RunDisplay::refresh()
{
    show(runner.takeProgress());
}

void RunDisplay::progressed()
{
    if (pause.isActive())
        return; // its end looks again
    show(runner.takeProgress());
    pause.start();
}

void RunDisplay::show(const ClickRunner::Progress &progress)
{
    // Stays set after the first run seen, so that no runs later reads as stopped and not as never
    // run.
    everStarted = everStarted || progress.runs > 0;
    QString text;
    if (!everStarted) {
        text = tr("未运行");
    } else {
        QString counts =
            tr("已完成 %1 轮 · 已点击 %2 次").arg(progress.passes).arg(progress.clicks);
        if (progress.keptOff > 0)
            counts += tr(" · %1 次落在本程序窗口上，未点击").arg(progress.keptOff);
        text = progress.runs > 0 ? tr("运行中 %1 个 · %2").arg(progress.runs).arg(counts)
                                 : tr("已停止 · %1").arg(counts);
    }
    // Listeners hear only of a text that differs from the one shown.
    if (status->text() != text) {
        status->setText(text);
        emit statusChanged(text);
    }
    shown = progress;
    showRunRows();
}

void RunDisplay::showRunRows()
{
    // Taken before setRunRows replaces them, to know which rows lose their highlight.
    const QList<int> before = cells->runRows();
    const QList<int> now = shown.runs > 0 ? points.cursorRows() : QList<int>();
    if (!cells->setRunRows(now))
        return;
    // Repaint only the rows that changed.
    QList<int> changed;
    // Both lists must be in ascending order. Rows 2 and 5 before, 2 and 6 now, leave 5 and 6 to
    // repaint.
    std::set_symmetric_difference(before.begin(), before.end(), now.begin(), now.end(),
                                  std::back_inserter(changed));
    for (const int row : changed) {
        // The earlier rows may have been removed from the table since.
        if (row >= table->rowCount())
            continue;
        const QRect first = table->visualRect(table->model()->index(row, 0));
        const QRect last = table->visualRect(table->model()->index(row, table->columnCount() - 1));
        table->viewport()->update(first.united(last));
    }
}
