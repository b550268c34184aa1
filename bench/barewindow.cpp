// SPDX-License-Identifier: MIT
// The floor of the program's start-up: an empty window of the toolkit, of the program's size, with
// nothing else in the process; or, given TEXT, the same window showing it in one label, which is
// what any window pays to draw the program's language before it can be shown.
//
//   barewindow TITLE WIDTH HEIGHT [TEXT]
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: barewindow TITLE WIDTH HEIGHT [TEXT]\n");
        return 2;
    }
    QWidget window;
    if (argc == 5)
        (new QVBoxLayout(&window))->addWidget(new QLabel(QString::fromLocal8Bit(argv[4])));
    window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    window.resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
    window.show();
    return QApplication::exec();
}
