// SPDX-License-Identifier: MIT
#include "unreadrows.h"

#include "points/clickpoint.h"

#include <QCoreApplication>

// Scans the whole list, counting each row that holds an unread number but keeping the indexes of
// only the first few. Start's refusal is then built from both: the indexes name rows, the count
// gives the total.
UnreadRows unreadRows(const QList<QStringList> &texts)
{
    UnreadRows rows;
    for (int row = 0; row < texts.size(); ++row) {
        if (!holdsUnreadNumber(texts.at(row)))
            continue;
        if (rows.first.size() < unreadRowsNamed)
            rows.first.append(row);
        ++rows.count;
    }
    return rows;
}

QString UnreadRows::refusal() const
{
    if (count == 0)
        return QString();
    QStringList numbers;
    for (const int row : first)
        numbers.append(QString::number(row + 1));
    const QString list = numbers.join(QCoreApplication::translate("UnreadRows", "、"));
    // "等" marks that more rows follow than are named: 7 such rows name five and add it, 3 are
    // named in full.
    const QString named =
        count > first.size()
            ? QCoreApplication::translate("UnreadRows", "第 %1 行等", nullptr, first.size())
                  .arg(list)
            : QCoreApplication::translate("UnreadRows", "第 %1 行", nullptr, first.size())
                  .arg(list);
    // The early return for a count of 0 guarantees a first row here. Row index 0 is told as 1.
    return QCoreApplication::translate("UnreadRows",
                                       "不能启动：%n 行的 x、y 或延时不是整数，会读作 0"
                                       "（%1）。已选中第 %2 行，请改正或删除。",
                                       nullptr, count)
        .arg(named, QString::number(first.first() + 1));
}

QString unreadPointerDelayRefusal(const QString &delayText)
{
    if (wholeNumber(delayText))
        return QString();
    return QCoreApplication::translate("UnreadRows",
                                       "不能启动：列表是空的，在指针处点击时使用输入的延时，但“%1”"
                                       "不是整数，会读作 0。")
        .arg(delayText);
}
