// SPDX-License-Identifier: MIT
// Times the window's own Import and Export (the code below the file dialogs) on a shown window,
// for the benchmarks.
//
//   filedriver IN OUT
//
// Imports IN into a fresh window and draws the table, then exports the list to OUT, clears it
// with the Clear button and undoes that. Prints "<import ms, until the table is drawn>
// <export ms> <peak resident MB> <clear ms> <undo of the clear ms, until the table is drawn>
// <peak resident MB once the imported table was drawn, before the export>".
#include "platform/fake/recordingmouse.h"
#include "window/listeditor.h"
#include "window/widget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTableWidget>

#include <cstdio>
#include <sys/resource.h>

namespace {

double peakResidentMb()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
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

    std::printf("%.1f %.1f %.1f %.1f %.1f %.1f\n", importMs, exportMs, exportedMb, clearMs, undoMs,
                shownMb);
    return 0;
}
