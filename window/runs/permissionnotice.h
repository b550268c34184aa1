// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class Mouse;
class QLabel;
class RunControl;

// The line that tells what the mouse needs: its one-time notice of what it can reach, that the
// desktop is asking the user to allow clicks, and the answer when it is no.
class PermissionNotice : public QObject
{
    Q_OBJECT

public:
    PermissionNotice(RunControl &control, const Mouse &mouse, QLabel *line, QObject *parent);

private:
    void show(const QString &text);

    QLabel *line;
};
