// SPDX-License-Identifier: MIT
#pragma once

#include "pointtable.h"

#include <QUndoStack>

#include <functional>

class PointCellDelegate;
class QAction;
class QTableWidget;
class QTableWidgetItem;

// Every change to the point list as a step of one undo history: adding, importing, clearing,
// cell edits, and the row actions of the table (delete, move, duplicate, drag), which act on the
// rows with a selected cell, or else on the current row. The row actions' keys work in the
// table; Undo and Redo anywhere in the window but in a text field, which keeps its own undo.
// All of them are also in the table's context menu.
class ListEditor : public QObject
{
    Q_OBJECT

public:
    ListEditor(QWidget *window, QTableWidget *table, PointTable &points, PointCellDelegate *cells);
    ~ListEditor() override;

    // Rows added at the end, as one step named `what`.
    void append(const PointTable::Rows &rows, const QString &what);
    void clear();
    // An item of the table has changed (through its editor, or set by anyone but PointTable).
    void cellChanged(QTableWidgetItem *item);

    void deleteRows();
    // Each run of the chosen rows one place up (-1) or down (1), when all of them can go.
    void moveRows(int step);
    void duplicateRows();
    // The rows (ascending) taken together to just before row `before`: a drag of rows.
    void moveRowsBefore(const QList<int> &rows, int before);

    // Undo and Redo of the list, or of the text field that has the focus.
    void undo();
    void redo();

    const QUndoStack &history() const { return stack; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override; // rows dropped in the table

private:
    // Gives the keyboard to the next widget after the table (or before it) that takes Tab.
    void focusNextInChain(bool forward);
    QAction *addAction(const QString &text, const QList<QKeySequence> &keys,
                       Qt::ShortcutContext context, const std::function<void()> &act);
    void updateActions();

    QTableWidget *table;
    QWidget *cellArea; // the table's viewport, which gets the drops
    PointTable &points;
    PointCellDelegate *cells;
    QUndoStack stack;
    QAction *deleteAction;
    QAction *upAction;
    QAction *downAction;
    QAction *duplicateAction;
    QAction *undoAction;
    QAction *redoAction;
};
