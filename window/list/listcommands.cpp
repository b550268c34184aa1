// SPDX-License-Identifier: MIT
#include "listcommands.h"

#include "points/roworder.h"

#include <algorithm>

// Holds changes to the point list as row numbers and row contents, and carries them out through
// PointTable. QUndoStack runs redo() as soon as a command is pushed, so the constructors change
// nothing themselves. The row numbers fit only while steps are undone and redone in stack order.
InsertRowsCommand::InsertRowsCommand(PointTable &table, const QList<int> &at,
                                     const PointTable::Rows &rows, const QString &text,
                                     const QList<int> &selected)
    : QUndoCommand(text), table(table), at(at), rows(rows), selected(selected)
{}

void InsertRowsCommand::redo()
{
    table.insert(at, rows);
    if (!selected.isEmpty())
        table.selectRows(at);
}

void InsertRowsCommand::undo()
{
    table.remove(at);
    if (!selected.isEmpty())
        table.selectRows(selected);
}

// Reads the contents and the current column before the first redo() takes them away.
RemoveRowsCommand::RemoveRowsCommand(PointTable &table, const QList<int> &rows, const QString &text)
    : QUndoCommand(text), table(table), at(rows), rows(table.rows(rows)),
      column(table.currentColumn())
{}

void RemoveRowsCommand::redo()
{
    // With rows 3 and 4 of 5 removed, min(3, 2) makes row 2 current; with no row left it gives -1,
    // which clears the selection.
    table.remove(at);
    // The row after the removed ones becomes current, so Delete can go on down the list.
    if (!at.isEmpty())
        table.setCurrentCell(std::min(at.first(), table.rowCount() - 1), column);
}

void RemoveRowsCommand::undo()
{
    table.insert(at, rows);
    table.selectRows(at);
}

MoveRowsCommand::MoveRowsCommand(PointTable &table, const QList<int> &from, const QList<int> &to,
                                 const QString &text)
    : QUndoCommand(text), table(table), from(from), to(to)
{}

void MoveRowsCommand::redo()
{
    table.reorder(RowOrder::moving(table.rowCount(), from, to));
}

void MoveRowsCommand::undo()
{
    table.reorder(RowOrder::moving(table.rowCount(), to, from));
}

EditCellCommand::EditCellCommand(PointTable &table, int row, int column, const QString &before,
                                 const QString &after)
    : QUndoCommand(tr("编辑")), table(table), row(row), column(column), before(before), after(after)
{}

void EditCellCommand::redo()
{
    // On the push the cell already shows `after`; this run brings the point into line.
    table.setText(row, column, after);
}

void EditCellCommand::undo()
{
    table.setText(row, column, before);
}
