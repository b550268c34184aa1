// SPDX-License-Identifier: MIT
#include "filechoice.h"

#include "pointfile/pointfile.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

QString askExportFile(QWidget *parent, const QString &folder)
{
    const QString caption = QCoreApplication::translate("FileChoice", "另存为");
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
                QCoreApplication::translate("FileChoice", "%1 已存在。\n要替换它吗？")
                    .arg(QFileInfo(path).fileName()),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
            return path;
        start = typed; // back to the dialog, as its own question does on No
    }
}

QString askImportFile(QWidget *parent, const QString &folder)
{
    return QFileDialog::getOpenFileName(
        parent, QCoreApplication::translate("FileChoice", "打开"), folder,
        QCoreApplication::translate("FileChoice", "*.txt;;所有文件 (*)"));
}

QStringList acceptLocalFiles(QDropEvent *event)
{
    QStringList files;
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl &url : urls) {
        if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir())
            break;
        files.append(url.toLocalFile());
    }
    // Never a move: the file manager would delete the file once the drop is done.
    if (urls.isEmpty() || files.size() != urls.size() ||
        !(event->possibleActions() & Qt::CopyAction)) {
        event->ignore();
        return {};
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return files;
}
