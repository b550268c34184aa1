// SPDX-License-Identifier: MIT
#include "pointcelldelegate.h"

#include <algorithm>

bool PointCellDelegate::setRunRows(const QList<int> &rows)
{
    if (rows == runAt)
        return false;
    runAt = rows;
    return true;
}

QColor PointCellDelegate::runRowColor()
{
    return QColor(178, 230, 178);
}

std::optional<QString> PointCellDelegate::textBeforeEdit(const QModelIndex &index) const
{
    if (!editedCell.isValid() || editedCell != index)
        return std::nullopt;
    return editedText;
}

QWidget *PointCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    editedCell = index;
    editedText = index.data(Qt::EditRole).toString();
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void PointCellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // The edit has been committed by now, or was given up.
    editedCell = QPersistentModelIndex();
    editedText.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void PointCellDelegate::initStyleOption(QStyleOptionViewItem *option,
                                        const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (std::binary_search(runAt.begin(), runAt.end(), index.row()))
        option->backgroundBrush = runRowColor();
}
