// SPDX-License-Identifier: MIT
#pragma once

#include "pointfile/pointfile.h"
#include "points/pointlist.h"

#include <QObject>
#include <QStringList>

class QTableWidget;

// The point table and the list it shows, changed together: row i of the table shows point i of
// the list, with the texts the user typed, which may differ from the numbers read from them.
// Filling cells here is never taken for a user's edit.
class PointTable : public QObject
{
    Q_OBJECT

public:
    // Rows of the table with their points.
    struct Rows
    {
        // x, y, delay and note, as shown, for each point; none when the rows show their points'
        // own numbers, which then need no texts kept beside them.
        QList<QStringList> texts;
        QVector<ClickPoint> points;
        int size() const { return points.size(); }
        // What row `row` shows in `column`.
        QString text(int row, int column) const;
    };

    PointTable(QTableWidget *table, PointList &points, const QRect &screen,
               QObject *parent = nullptr);

    // Rows showing the points' numbers; they share the list they are given.
    static Rows fromPoints(const QVector<ClickPoint> &points);
    // Rows of a file's points, showing its numbers, and its texts where they only read as 0.
    static Rows fromFile(const PointFile::Contents &contents);
    // Rows showing `texts`, with the points read from them.
    Rows fromTexts(const QList<QStringList> &texts) const;

    int rowCount() const;
    Rows rows(const QList<int> &which) const;
    // What every row shows: x, y, delay and note.
    QList<QStringList> texts() const;
    // The rows with a selected cell, or else the current row, ascending.
    QList<int> chosenRows() const;

    // Inserts `rows` so that each lands at the row of the same place in `at`, which is ascending.
    void insert(const QList<int> &at, const Rows &rows);
    // Removes the rows (ascending).
    void remove(const QList<int> &rows);
    // Row i takes what row order[i] held. The selected cells and the current cell go with their
    // rows.
    void reorder(const QVector<int> &order);
    // Shows `text` in the cell and sets the point's field to what it reads as.
    void setText(int row, int column, const QString &text);

    // Selects the whole rows (ascending) and makes the first one current.
    void selectRows(const QList<int> &rows);
    // Makes the cell current and selects only it; with no such row, selects nothing.
    void setCurrentCell(int row, int column);
    int currentColumn() const;

signals:
    // The list has changed.
    void changed();

private:
    QTableWidget *table;
    PointList &points;
    const QRect &screen;
};
