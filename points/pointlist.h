// SPDX-License-Identifier: MIT
#pragma once

#include "clickpoint.h"

#include <QList>
#include <QVector>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The click points in table-row order, shared between the window, which edits them, and click
// runs, which read one point at a time on pool threads. Every member may be called from any
// thread; each change is one step for the runs, which never see half of it.
class PointList
{
public:
    // A run's place in the list: the row it took last, or none at the start of a pass. It stays
    // with its point when rows are inserted, removed or moved, so the run goes on with the row
    // that follows that point in the new order. When the point itself is removed, the run goes
    // on with the row that took its place.
    class Cursor
    {
    public:
        explicit Cursor(PointList &list);
        ~Cursor();
        Cursor(const Cursor &) = delete;
        Cursor &operator=(const Cursor &) = delete;

    private:
        friend class PointList;
        PointList &list;
        int row = -1; // guarded by the list's lock
    };

    void append(const ClickPoint &point);
    void append(const QVector<ClickPoint> &points);
    // Inserts `points` so that each ends up at the row of the same place in `rows`, which are
    // ascending; false (and no change) when they do not fit the list.
    bool insert(const QList<int> &rows, const QVector<ClickPoint> &points);
    // Removes the points at `rows`, which are ascending; false (and no change) when one of them
    // is not in the list.
    bool remove(const QList<int> &rows);
    // Puts the points in a new order: row i takes the point that was at row order[i]. False (and
    // no change) when `order` is not an order of all the list's rows.
    bool reorder(const QVector<int> &order);
    void clear();
    // Applies `change` to the point at `row`; false when there is no such row.
    bool edit(int row, const std::function<void(ClickPoint &)> &change);

    int size() const;
    // A copy of the point at `row` that shares nothing with the list, or nothing when the list
    // is shorter.
    std::optional<ClickPoint> at(int row) const;
    QVector<ClickPoint> points() const;

    // Moves `cursor` to the next row and gives a copy of its point, as at(); `lastRow`, when
    // given, tells whether that row is the list's last. At the end of the list there is
    // nothing, and the cursor goes back to the start of a pass.
    std::optional<ClickPoint> next(Cursor &cursor, bool *lastRow = nullptr);
    // The rows the cursors took last, ascending, each once.
    QList<int> cursorRows() const;

    // Called after every change, outside the list's lock, so that a waiting run can look again.
    void setChangeListener(std::function<void()> listener);

private:
    void changed();
    std::optional<ClickPoint> copyAt(int row) const;

    mutable std::mutex mutex;
    QVector<ClickPoint> list;
    std::vector<Cursor *> cursors;
    std::function<void()> listener;
};
