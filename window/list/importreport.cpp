// SPDX-License-Identifier: MIT
#include "importreport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

int countable(qint64 count)
{
    return int(std::min<qint64>(count, INT_MAX));
}

} // namespace

QString notAPointFileText(const QString &path, const PointFile::Contents &contents)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (contents.kind()) {
    case PointFile::Contents::Kind::NotText:
        return QCoreApplication::translate(
                   "ImportReport", "%1 不是点文件：它不是文本，含有空字符或不成字符的字节。")
            .arg(shown);
    case PointFile::Contents::Kind::MostlyFaulty:
        return QCoreApplication::translate("ImportReport",
                                           "%1 不是点文件：它的 %2 行中有 %3 行不是点。")
            .arg(shown, QString::number(contents.points.size()),
                 QString::number(contents.faultyLineCount));
    case PointFile::Contents::Kind::NoFullLine:
    case PointFile::Contents::Kind::Points:
        break;
    }
    return QCoreApplication::translate("ImportReport",
                                       "%1 不是点文件：没有一行含有点的四个字段（x,y,延时,备注）。")
        .arg(shown);
}

QString faultyLinesText(const QString &path, const PointFile::Contents &contents)
{
    QStringList lines = {
        QCoreApplication::translate("ImportReport",
                                    "%1 中有 %n 行不是完整的点：x、y 或延时不是整数，"
                                    "或者不足四个字段。不是整数的值读作 0，已在表格中标出。",
                                    nullptr, countable(contents.faultyLineCount))
            .arg(QDir::toNativeSeparators(path)),
        QString()};
    for (const PointFile::Line &line : contents.faultyLines)
        lines.append(QCoreApplication::translate("ImportReport", "第 %1 行：%2")
                         .arg(QString::number(line.number), line.text));
    const qint64 rest = contents.faultyLineCount - contents.faultyLines.size();
    if (rest > 0)
        lines.append(
            QCoreApplication::translate("ImportReport", "……还有 %n 行", nullptr, countable(rest)));
    return lines.join(QLatin1Char('\n'));
}
