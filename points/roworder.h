// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QVector>

// Row arithmetic of the list editing: which rows go where. Rows are ascending lists of indices.
namespace RowOrder {

// The order (row i takes old row order[i]) that moves the rows `from` to the rows `to` (as many,
// in the same order), while the other rows keep their order around them.
QVector<int> moving(int count, const QList<int> &from, const QList<int> &to);

// Where `rows` go when each run of them moves `step` places (up when negative).
QList<int> shifted(const QList<int> &rows, int step);
// Where `rows` go when they are taken together to just before row `before` (the row count for
// the end), in their order.
QList<int> gathered(const QList<int> &rows, int before);
// Where copies of `rows` go when each run of them is copied just below itself.
QList<int> copiesBelow(const QList<int> &rows);

} // namespace RowOrder
