// SPDX-License-Identifier: MIT
#include "roworder.h"

#include <algorithm>

namespace RowOrder {

// Computes row numbers alone and touches no points. An order from moving() has the form
// PointList::reorder() takes, and the other functions give target rows, one for each row passed
// in. They rely on ascending input, for binary searches and for finding runs of neighbouring rows.
QVector<int> moving(int count, const QList<int> &from, const QList<int> &to)
{
    QVector<int> order(count, -1);
    for (int i = 0; i < from.size(); ++i)
        order[to.at(i)] = from.at(i);
    int stay = 0; // the next row that does not move
    for (int &row : order) {
        if (row != -1)
            continue;
        // Moving 1, 2 to 3, 4 among 5 rows fills the gaps with 0, 3, 4, giving 0, 3, 4, 1, 2.
        while (std::binary_search(from.begin(), from.end(), stay))
            ++stay;
        row = stay++;
    }
    return order;
}

QList<int> shifted(const QList<int> &rows, int step)
{
    QList<int> result;
    result.reserve(rows.size());
    for (const int row : rows)
        result.append(row + step);
    return result;
}

QList<int> gathered(const QList<int> &rows, int before)
{
    // Rows taken from above `before` close up first: rows 1 and 4 before 3 go to 2 and 3.
    const int first =
        before - int(std::lower_bound(rows.begin(), rows.end(), before) - rows.begin());
    QList<int> result;
    result.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        result.append(first + i);
    return result;
}

QList<int> copiesBelow(const QList<int> &rows)
{
    QList<int> result;
    result.reserve(rows.size());
    int copied = 0; // copies already placed above
    for (int i = 0; i < rows.size();) {
        int end = i + 1;
        while (end < rows.size() && rows.at(end) == rows.at(end - 1) + 1)
            ++end;
        // Rows 0, 1, 3 give 2, 3, then 3 + 2 + 1 = 6.
        for (int j = i; j < end; ++j)
            result.append(rows.at(j) + copied + (end - i));
        copied += end - i;
        i = end;
    }
    return result;
}

} // namespace RowOrder
