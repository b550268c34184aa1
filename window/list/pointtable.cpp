// SPDX-License-Identifier: MIT
#include "pointtable.h"

#include <QItemSelection>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <map>

namespace {

// Carries each change to the rows through the table's cells first, with the table widget's signals
// blocked, then through the PointList, and then emits changed(). Contents travel as Rows: rows()
// takes them out and insert() puts them back, which is how a removal is undone. Row lists are cut
// into runs of neighbours, so that a block of rows is one call to the model or one selection
// range; this needs them ascending.
constexpr int columnCount = 4;

// Runs of consecutive rows in ascending `rows`, as (first, count).
QList<QPair<int, int>> runsOf(const QList<int> &rows)
{
    QList<QPair<int, int>> runs;
    for (const int row : rows) {
        // Rows 2, 3, 5 give (2, 2) and (5, 1). Only the last run is looked at, so unsorted rows
        // would fall into needless pieces.
        if (!runs.isEmpty() && runs.last().first + runs.last().second == row)
            ++runs.last().second;
        else
            runs.append({row, 1});
    }
    return runs;
}

// The caller hands the cell to setItem(), which makes the table its owner.
QTableWidgetItem *newCell(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    // Rows are dropped between rows, never onto a cell.
    item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
    return item;
}

} // namespace

// All three are kept by pointer or reference and not owned, so they must outlive this object; a
// later change to `screen` counts for texts read after it.
PointTable::PointTable(QTableWidget *table, PointList &points, const QRect &screen, QObject *parent)
    : QObject(parent), table(table), points(points), screen(screen)
{}

QString PointTable::Rows::text(int row, int column) const
{
    // Texts are there for all rows or for none: once there is one, the points are no longer asked.
    // A row with too few texts shows blanks.
    if (!texts.isEmpty())
        return texts.at(row).value(column);
    const ClickPoint &point = points.at(row);
    switch (column) {
    case 0:
        return QString::number(point.x);
    case 1:
        return QString::number(point.y);
    case 2:
        return QString::number(point.ms);
    }
    return point.note;
}

PointTable::Rows PointTable::fromPoints(const QVector<ClickPoint> &points)
{
    return {{}, points};
}

PointTable::Rows PointTable::fromFile(const PointFile::Contents &contents)
{
    Rows rows = fromPoints(contents.points);
    if (contents.unreadNumbers.isEmpty())
        return rows;
    // A single unread number calls for the texts of every row, since Rows::text() then stops
    // looking at the points.
    QList<QStringList> texts;
    texts.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row) {
        QStringList shown;
        for (int column = 0; column < columnCount; ++column)
            shown.append(rows.text(row, column));
        texts.append(shown);
    }
    for (auto point = contents.unreadNumbers.begin(); point != contents.unreadNumbers.end();
         ++point) {
        for (int column = 0; column < point->size(); ++column) {
            // An entry may hold readable numbers as well; those keep the point's own number, and
            // only the others show the file's text.
            if (!wholeNumber(point->at(column)))
                texts[point.key()][column] = point->at(column);
        }
    }
    // Set last: the loop above needs rows.text() to give the points' numbers still.
    rows.texts = texts;
    return rows;
}

PointTable::Rows PointTable::fromTexts(const QList<QStringList> &texts) const
{
    Rows rows{texts, {}};
    rows.points.reserve(texts.size());
    // value() gives an empty text for a missing column, so a short row is read as if its end were
    // blank.
    for (const QStringList &t : texts)
        rows.points.append(
            ClickPoint::fromTexts(t.value(0), t.value(1), t.value(2), t.value(3), screen));
    return rows;
}

int PointTable::rowCount() const
{
    return table->rowCount();
}

PointTable::Rows PointTable::rows(const QList<int> &which) const
{
    const QVector<ClickPoint> all = points.points();
    // The same size is taken to mean every row in list order, so the points are right only for
    // `which` ascending and without duplicates.
    Rows result;
    // All of them (Clear): the list itself, shared.
    result.points = which.size() == all.size() ? all : QVector<ClickPoint>();
    result.texts.reserve(which.size());
    for (const int row : which) {
        if (which.size() != all.size())
            result.points.append(all.value(row));
        QStringList texts;
        for (int column = 0; column < columnCount; ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            texts.append(item ? item->text() : QString());
        }
        result.texts.append(texts);
    }
    return result;
}

QList<QStringList> PointTable::texts() const
{
    QList<QStringList> all;
    all.reserve(table->rowCount());
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList texts;
        for (int column = 0; column < columnCount; ++column) {
            const QTableWidgetItem *item = table->item(row, column);
            texts.append(item ? item->text() : QString());
        }
        all.append(texts);
    }
    return all;
}

QList<int> PointTable::chosenRows() const
{
    QList<int> rows;
    for (const QItemSelectionRange &range : table->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    if (rows.isEmpty() && table->currentRow() >= 0)
        rows.append(table->currentRow());
    // A row comes up once for each range that touches it: cells selected in rows 4, 2 and 2 again
    // become 2, 4. The undo commands and runsOf() count on this order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void PointTable::insert(const QList<int> &at, const Rows &rows)
{
    {
        // Blocks the widget's itemChanged, which would pass for a user's edit. The model's own
        // signals still go out, so the view and the selection follow the new rows.
        const QSignalBlocker blocker(table);
        int next = 0;
        // Front to back, as `at` holds final row numbers: for 1 and 3, row 3 is the right place
        // only once row 1 is in.
        for (const auto &[first, count] : runsOf(at)) {
            table->model()->insertRows(first, count);
            for (int row = first; row < first + count; ++row, ++next) {
                for (int column = 0; column < columnCount; ++column)
                    table->setItem(row, column, newCell(rows.text(next, column)));
            }
        }
    }
    points.insert(at, rows.points);
    Q_ASSERT(points.size() == table->rowCount());
    emit changed();
}

void PointTable::remove(const QList<int> &rows)
{
    {
        const QSignalBlocker blocker(table);
        const QList<QPair<int, int>> runs = runsOf(rows);
        // From the last run up, so the numbers of the earlier ones stay true. With rows 1 and 4,
        // taking out 1 first would turn 4 into 3.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            table->model()->removeRows(run->first, run->second);
    }
    points.remove(rows);
    Q_ASSERT(points.size() == table->rowCount());
    emit changed();
}

void PointTable::reorder(const QVector<int> &order)
{
    // The inverse of `order`, which must name each row once: 2, 0, 1 gives 1, 2, 0, so what row 0
    // held is now in row 1.
    QVector<int> newRow(order.size());
    for (int row = 0; row < order.size(); ++row)
        newRow[order.at(row)] = row;

    // The selection as cells moved with their rows, kept as runs of rows per column span.
    std::map<std::pair<int, int>, QList<int>> selectedRows; // (left, right) -> rows
    // Read before anything changes. Only texts move between the cells, so the selection would
    // otherwise stay at the old places.
    for (const QItemSelectionRange &range : table->selectionModel()->selection()) {
        QList<int> &rows = selectedRows[{range.left(), range.right()}];
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(newRow.value(row, row));
    }
    const QModelIndex current = table->currentIndex();

    {
        const QSignalBlocker blocker(table);
        // Copied before the first cell is overwritten, in the order of the rows that will take
        // them: 0, 2, 1, 3 copies rows 2 and 1. Only the texts are used, because this list need
        // not be ascending as rows() wants for its points.
        const QList<QStringList> before = rows([&] {
                                              QList<int> moved;
                                              for (int row = 0; row < order.size(); ++row) {
                                                  if (order.at(row) != row)
                                                      moved.append(order.at(row));
                                              }
                                              return moved;
                                          }())
                                              .texts;
        int next = 0;
        for (int row = 0; row < order.size(); ++row) {
            // Skips the same rows as the copying above, which keeps `next` in step.
            if (order.at(row) == row)
                continue;
            const QStringList &texts = before.at(next++);
            for (int column = 0; column < columnCount; ++column) {
                if (QTableWidgetItem *item = table->item(row, column))
                    item->setText(texts.at(column));
                else
                    table->setItem(row, column, newCell(texts.at(column)));
            }
        }
    }
    points.reorder(order);

    QItemSelection selection;
    for (auto &[columns, rows] : selectedRows) {
        // Moved rows may come in any order, and runsOf() needs them ascending.
        std::sort(rows.begin(), rows.end());
        for (const auto &[first, count] : runsOf(rows))
            selection.select(table->model()->index(first, columns.first),
                             table->model()->index(first + count - 1, columns.second));
    }
    // NoUpdate moves the current cell without touching the selection, which is then replaced as a
    // whole.
    if (current.isValid())
        table->selectionModel()->setCurrentIndex(
            table->model()->index(newRow.value(current.row()), current.column()),
            QItemSelectionModel::NoUpdate);
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    emit changed();
}

void PointTable::setText(int row, int column, const QString &text)
{
    // Without an item the cell is left as it is, but the point is still set.
    if (QTableWidgetItem *item = table->item(row, column)) {
        const QSignalBlocker blocker(table);
        item->setText(text);
    }
    // Only this column's field is read anew; the point's other fields stay, whatever their cells
    // show.
    points.edit(row, [&](ClickPoint &point) {
        switch (column) {
        case 0:
            point.setX(numberFromText(text), screen);
            break;
        case 1:
            point.setY(numberFromText(text), screen);
            break;
        case 2:
            point.ms = numberFromText(text);
            break;
        case 3:
            point.note = text;
            break;
        }
    });
    emit changed();
}

void PointTable::selectRows(const QList<int> &rows)
{
    QItemSelection selection;
    for (const auto &[first, count] : runsOf(rows))
        selection.select(table->model()->index(first, 0),
                         table->model()->index(first + count - 1, columnCount - 1));
    // With no rows the current cell stays and the selection is emptied. The current column is -1
    // when there is no current cell, hence the max().
    if (!rows.isEmpty())
        table->selectionModel()->setCurrentIndex(
            table->model()->index(rows.first(), std::max(table->currentColumn(), 0)),
            QItemSelectionModel::NoUpdate);
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void PointTable::setCurrentCell(int row, int column)
{
    // Row -1 comes from removing all rows, when there is nothing left to make current.
    if (row < 0 || row >= table->rowCount()) {
        table->selectionModel()->clearSelection();
        return;
    }
    table->setCurrentCell(row, std::max(column, 0), QItemSelectionModel::ClearAndSelect);
}

int PointTable::currentColumn() const
{
    return table->currentColumn();
}
