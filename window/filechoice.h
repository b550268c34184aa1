#pragma once

#include <QString>

class QWidget;

// Asks where to export, starting in `folder`. A name typed without a suffix gets ".txt", and
// replacing a file is confirmed first. Empty when the user cancels.
QString askExportFile(QWidget *parent, const QString &folder);
// Asks for a point file to import, starting in `folder`; empty when the user cancels.
QString askImportFile(QWidget *parent, const QString &folder);
