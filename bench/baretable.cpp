// SPDX-License-Identifier: MIT
// The floor of the program's memory for a long list: a table of the toolkit, alone in a shown
// window, holding the same texts as the program's table after an Import of the same file, under
// the same column titles.
//
//   baretable FILE
//
// Fills the table with the four fields of each line of FILE, draws it and prints the peak resident
// MB.
#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTextStream>

#include <cstdio>
#include <sys/resource.h>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: baretable FILE\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 1;
    QTextStream in(&file);
    QString line;
    int lines = 0;
    while (in.readLineInto(&line))
        ++lines;
    // The rows all at once, and the file read again rather than kept: nothing but the table stays.
    QTableWidget table(lines, 4);
    table.setHorizontalHeaderLabels({QStringLiteral("x坐标"), QStringLiteral("y坐标"),
                                     QStringLiteral("延时"), QStringLiteral("备注")});
    table.show();
    in.seek(0);
    for (int row = 0; in.readLineInto(&line); ++row) {
        const QStringList fields = line.split(QLatin1Char(','));
        for (int column = 0; column < 4; ++column)
            table.setItem(row, column, new QTableWidgetItem(fields.value(column)));
    }
    table.viewport()->repaint();

    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f\n", usage.ru_maxrss / 1024.0);
    return 0;
}
