// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

class QDropEvent;
class QWidget;

// Asks where to export, starting in `folder`. A name typed without a suffix gets ".txt", and
// replacing a file is confirmed first. Empty when the user cancels.
QString askExportFile(QWidget *parent, const QString &folder);
// Asks for a point file to import, starting in `folder`; empty when the user cancels.
QString askImportFile(QWidget *parent, const QString &folder);

// Accepts a drag or drop that brings local files and nothing else, as a copy, and gives the
// files in the order they come; refuses anything else and gives nothing.
QStringList acceptLocalFiles(QDropEvent *event);
