// SPDX-License-Identifier: MIT
// Times the window's own Import and Export (the code below the file dialogs) on a shown window,
// for the benchmarks.
//
//   filedriver IN OUT
//
// Imports IN into a fresh window and draws the table, then exports the list to OUT, clears it
// with the Clear button and undoes that; then edits a cell, which has the list saved to the exit
// file. Prints "<import ms, until the table is drawn> <export ms> <peak resident MB> <clear ms>
// <undo of the clear ms, until the table is drawn> <peak resident MB once the imported table was
// drawn, before the export> <longest the window was held until the edited list was saved, ms>
// <longest it was held over a while at rest, ms>".
#include "platform/fake/recordingmouse.h"
#include "window/list/listautosave.h"
#include "window/list/listeditor.h"
#include "window/widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

double peakResidentMb()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// The longest the event loop went without running a timer that asks for every millisecond,
// until `done`, asked at each tick with the milliseconds so far, says so.
double longestHold(const std::function<bool(qint64)> &done)
{
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QElapsedTimer sinceStart, sinceTick;
    double longestMs = 0;
    QEventLoop loop;
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        longestMs = std::max(longestMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
        if (done(sinceStart.elapsed()))
            loop.quit();
    });
    sinceStart.start();
    sinceTick.start();
    ticker.start();
    loop.exec();
    return longestMs;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: filedriver IN OUT\n");
        return 2;
    }
    RecordingMouse mouse; // nothing is clicked
    Widget window(mouse);
    window.show();
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("tableWidget_Note"));
    while (!table->isVisible())
        QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    if (!window.importPoints(QString::fromLocal8Bit(argv[1])))
        return 1;
    table->viewport()->repaint();
    const double importMs = timer.nsecsElapsed() / 1e6;
    const double shownMb = peakResidentMb();

    timer.restart();
    if (!window.exportPoints(QString::fromLocal8Bit(argv[2])))
        return 1;
    const double exportMs = timer.nsecsElapsed() / 1e6;

    const double exportedMb = peakResidentMb();

    timer.restart();
    window.findChild<QPushButton *>(QStringLiteral("pushButton_5"))->click();
    table->viewport()->repaint();
    const double clearMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    window.findChild<ListEditor *>()->undo();
    table->viewport()->repaint();
    const double undoMs = timer.nsecsElapsed() / 1e6;
    if (table->rowCount() == 0)
        return 1;

    // A timer that asks to run every millisecond waits as long as the window is held. Once the
    // undo's own work and its save are done: the longest wait over a while at rest, which is
    // what the machine's other work costs; then, after a one-cell edit, until one tick after the
    // whole list is saved.
    bool saved = false;
    QObject::connect(window.findChild<ListAutosave *>(), &ListAutosave::attempted,
                     [&saved] { saved = true; });
    longestHold([&saved](qint64) { return saved; });
    const double restingHoldMs =
        longestHold([](qint64 elapsedMs) { return elapsedMs > 2 * ListAutosave::delay; });
    saved = false;
    table->item(0, 3)->setText(QStringLiteral("edited"));
    const double savingHoldMs = longestHold([&saved](qint64) { return saved; });

    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f\n", importMs, exportMs, exportedMb,
                clearMs, undoMs, shownMb, savingHoldMs, restingHoldMs);
    return 0;
}
