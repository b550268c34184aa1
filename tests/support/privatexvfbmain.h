// SPDX-License-Identifier: MIT
#pragma once

#include "xvfbserver.h"

#include <QApplication>
#include <QtTest>

#include <cstdio>

// The main() of a test whose window runs in the test's own process, on a private Xvfb with real
// X input; `server`, where given, points at that server while the test runs.
template <typename Test>
int testOnPrivateXvfb(int argc, char *argv[], const XvfbServer **server = nullptr,
                      QSize size = QSize(1280, 800))
{
    XvfbServer xvfb(size);
    QString error;
    if (!xvfb.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (server)
        *server = &xvfb;
    const QProcessEnvironment environment = xvfb.environment();
    for (const char *name : {"DISPLAY", "XDG_RUNTIME_DIR"})
        qputenv(name, environment.value(name).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
