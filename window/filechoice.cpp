#include "filechoice.h"

#include "pointfile/pointfile.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

QString askExportFile(QWidget *parent, const QString &folder)
{
    const QString caption = QStringLiteral("另存为");
    for (QString start = folder;;) {
        const QString typed =
            QFileDialog::getSaveFileName(parent, caption, start, QStringLiteral("*.txt"));
        if (typed.isEmpty())
            return typed;
        const QString path = PointFile::withTxtSuffix(typed);
        // The dialog has asked about replacing the file as typed, which is not this one.
        if (path == typed || !QFileInfo::exists(path) ||
            QMessageBox::warning(
                parent, caption,
                QStringLiteral("%1 已存在。\n要替换它吗？").arg(QFileInfo(path).fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
            return path;
        start = typed; // back to the dialog, as its own question does on No
    }
}

QString askImportFile(QWidget *parent, const QString &folder)
{
    return QFileDialog::getOpenFileName(parent, QStringLiteral("打开"), folder,
                                        QStringLiteral("*.txt;;所有文件 (*)"));
}
