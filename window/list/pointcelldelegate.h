// SPDX-License-Identifier: MIT
#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

#include <optional>

// Draws and edits the point table's cells: the rows that runs are at stand out, so do numbers
// whose text only reads as 0, with a tooltip that says so, and a cell's text from before its
// editor opened is kept, so the edit can be undone to exactly that.
class PointCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The rows runs are at (ascending); false when they were so already.
    bool setRunRows(const QList<int> &rows);
    QList<int> runRows() const { return runAt; }
    static QColor runRowColor();
    static QColor unreadNumberColor();
    static QColor unreadTextColor();

    // What the cell at `index` held when its editor opened, if it is the cell being edited.
    std::optional<QString> textBeforeEdit(const QModelIndex &index) const;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QList<int> runAt;
    // Set as an editor opens: the view's const hooks are the only ones that see it happen.
    mutable QPersistentModelIndex editedCell;
    mutable QString editedText;
};
