// SPDX-License-Identifier: MIT
#pragma once

#include "pointtable.h"

#include <QCoreApplication>
#include <QUndoCommand>

// The changes to the point list, as steps that can be undone. Each works on the table and the
// list together, and finds them as the step before it left them.

// New rows: Add, Import, a duplicate.
class InsertRowsCommand : public QUndoCommand
{
public:
    // `at` (ascending) are the rows the new ones take. With `selected` (a duplicate of them),
    // the new rows are selected when they come, and those rows again when they go.
    InsertRowsCommand(PointTable &table, const QList<int> &at, const PointTable::Rows &rows,
                      const QString &text, const QList<int> &selected = {});
    void redo() override;
    void undo() override;

private:
    PointTable &table;
    const QList<int> at;
    const PointTable::Rows rows;
    const QList<int> selected;
};

// Rows taken out: Delete, Clear. What they held is kept here from the start.
class RemoveRowsCommand : public QUndoCommand
{
public:
    RemoveRowsCommand(PointTable &table, const QList<int> &rows, const QString &text);
    void redo() override;
    void undo() override; // the rows come back selected

private:
    PointTable &table;
    const QList<int> at;
    const PointTable::Rows rows;
    const int column; // of the current cell, which stays with the row after the removed ones
};

// Rows moved to other places, the others keeping their order: Alt+Up and Alt+Down, a drag.
class MoveRowsCommand : public QUndoCommand
{
public:
    MoveRowsCommand(PointTable &table, const QList<int> &from, const QList<int> &to,
                    const QString &text);
    void redo() override;
    void undo() override;

private:
    PointTable &table;
    const QList<int> from;
    const QList<int> to;
};

// One cell's text.
class EditCellCommand : public QUndoCommand
{
    Q_DECLARE_TR_FUNCTIONS(EditCellCommand)

public:
    EditCellCommand(PointTable &table, int row, int column, const QString &before,
                    const QString &after);
    void redo() override;
    void undo() override;

private:
    PointTable &table;
    const int row;
    const int column;
    const QString before;
    const QString after;
};
