// SPDX-License-Identifier: MIT
// The floor of the program's start-up: an empty window of the toolkit, of the program's size, with
// nothing else in the process.
//
//   barewindow TITLE WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: barewindow TITLE WIDTH HEIGHT\n");
        return 2;
    }
    QWidget window;
    window.setWindowTitle(QString::fromLocal8Bit(argv[1]));
    window.resize(QString::fromLocal8Bit(argv[2]).toInt(), QString::fromLocal8Bit(argv[3]).toInt());
    window.show();
    return QApplication::exec();
}
