// SPDX-License-Identifier: MIT
#include "pointlist.h"

#include <algorithm>

namespace {

// Keeps the click points and the rows of the registered cursors in step under one mutex. A change
// that shifts rows rewrites the list and corrects the cursors in the same lock scope, so next()
// finds both as they were or both as they became. Row lists are checked before anything is
// touched, and a refused change returns without telling the listener. The mutex is not recursive,
// so changed(), which locks it again, has to run after that scope has closed.
bool ascending(const QList<int> &rows)
{
    return std::adjacent_find(rows.begin(), rows.end(), std::greater_equal<int>()) == rows.end();
}

} // namespace

// The list keeps a bare pointer to the cursor from here until the destructor takes it out, so a
// cursor must not outlive its list.
PointList::Cursor::Cursor(PointList &list) : list(list)
{
    std::lock_guard lock(list.mutex);
    list.cursors.push_back(this);
}

PointList::Cursor::~Cursor()
{
    std::lock_guard lock(list.mutex);
    list.cursors.erase(std::find(list.cursors.begin(), list.cursors.end(), this));
}

void PointList::append(const ClickPoint &point)
{
    {
        std::lock_guard lock(mutex);
        list.append(point);
    }
    changed();
}

void PointList::append(const QVector<ClickPoint> &points)
{
    {
        std::lock_guard lock(mutex);
        list.append(points);
    }
    changed();
}

bool PointList::insert(const QList<int> &rows, const QVector<ClickPoint> &points)
{
    {
        std::lock_guard lock(mutex);
        const int total = list.size() + rows.size();
        // Rows count in the list as it will be, so the limit is the new size: with 3 points, rows
        // 1 and 4 fit, as the total is 5. The merge below looks at one wanted row at a time, so a
        // repeated or descending row would leave its point unplaced.
        if (rows.size() != points.size() || !ascending(rows) ||
            (!rows.isEmpty() && (rows.first() < 0 || rows.last() >= total)))
            return false;
        if (rows.isEmpty() || rows.first() == list.size()) {
            // All at the end (Add, Import): nothing before them moves, and no cursor either.
            list.append(points);
        } else {
            QVector<ClickPoint> merged;
            merged.reserve(total);
            int inserted = 0;
            int kept = 0;
            for (int row = 0; row < total; ++row) {
                if (inserted < rows.size() && rows.at(inserted) == row)
                    merged.append(points.at(inserted++));
                else
                    merged.append(list.at(kept++));
            }
            list = merged;
            // Inserted point i follows rows[i] - i old points, so it lands before old row o when
            // that number is at most o.
            for (Cursor *cursor : cursors) {
                // With rows 1 and 3 and the cursor on old row 1, the numbers are 1 and 2; just the
                // first is at most 1, so the cursor moves to row 2, where its point now is. A
                // cursor at -1 stays there, as no number is below 0.
                int before = 0;
                while (before < rows.size() && rows.at(before) - before <= cursor->row)
                    ++before;
                cursor->row += before;
            }
        }
    }
    changed();
    return true;
}

bool PointList::remove(const QList<int> &rows)
{
    {
        std::lock_guard lock(mutex);
        if (!ascending(rows) ||
            (!rows.isEmpty() && (rows.first() < 0 || rows.last() >= list.size())))
            return false;
        // Distinct rows within range that are as many as the points must be all of them.
        if (rows.size() == list.size()) { // every row (Clear)
            list.clear();
        } else {
            QVector<ClickPoint> kept;
            kept.reserve(list.size() - rows.size());
            int removed = 0;
            for (int row = 0; row < list.size(); ++row) {
                if (removed < rows.size() && rows.at(removed) == row)
                    ++removed;
                else
                    kept.append(list.at(row));
            }
            list = kept;
        }
        // The cursor steps back over every removed row up to its own; when its own point went, it
        // is left just before the row that took that point's place.
        for (Cursor *cursor : cursors) {
            // With rows 1, 2 and 4 removed and the cursor on 2, two rows are counted and it lands
            // on 0; next() then takes row 1, which was row 3. Losing row 0 can bring it to -1, the
            // start of a pass.
            const auto removedUpTo = std::upper_bound(rows.begin(), rows.end(), cursor->row);
            cursor->row -= int(removedUpTo - rows.begin());
        }
    }
    changed();
    return true;
}

bool PointList::reorder(const QVector<int> &order)
{
    {
        std::lock_guard lock(mutex);
        if (order.size() != list.size())
            return false;
        // The inverse of `order`, where -1 marks an old row not yet placed. As many entries as
        // rows, all in range and none repeated, make a full permutation. Order 2, 0, 1 gives 1, 2,
        // 0, so a cursor on row 2 goes to row 0.
        QVector<int> newRow(order.size(), -1);
        for (int row = 0; row < order.size(); ++row) {
            const int from = order.at(row);
            if (from < 0 || from >= order.size() || newRow.at(from) != -1)
                return false;
            newRow[from] = row;
        }
        QVector<ClickPoint> reordered;
        reordered.reserve(list.size());
        for (const int from : order)
            reordered.append(list.at(from));
        list = reordered;
        for (Cursor *cursor : cursors) {
            // A cursor at -1 has no row to look up.
            if (cursor->row >= 0)
                cursor->row = newRow.at(cursor->row);
        }
    }
    changed();
    return true;
}

void PointList::clear()
{
    {
        std::lock_guard lock(mutex);
        list.clear();
        for (Cursor *cursor : cursors)
            cursor->row = -1;
    }
    changed();
}

bool PointList::edit(int row, const std::function<void(ClickPoint &)> &change)
{
    {
        std::lock_guard lock(mutex);
        if (row < 0 || row >= list.size())
            return false;
        // This runs with the mutex held, so `change` must not call back into the list.
        change(list[row]);
    }
    changed();
    return true;
}

int PointList::size() const
{
    std::lock_guard lock(mutex);
    return list.size();
}

std::optional<ClickPoint> PointList::at(int row) const
{
    std::lock_guard lock(mutex);
    return copyAt(row);
}

// Qt's implicit sharing makes this copy cheap: a later change to the list detaches it, and the
// caller's vector stays as it was.
QVector<ClickPoint> PointList::points() const
{
    std::lock_guard lock(mutex);
    return list;
}

std::optional<ClickPoint> PointList::next(Cursor &cursor, bool *lastRow)
{
    std::lock_guard lock(mutex);
    // Also true for an empty list, where -1 + 1 reaches size 0. `lastRow` is left unset here, and
    // the call after this one begins again at row 0.
    if (cursor.row + 1 >= list.size()) {
        cursor.row = -1;
        return std::nullopt;
    }
    ++cursor.row;
    if (lastRow)
        *lastRow = cursor.row + 1 == list.size();
    return copyAt(cursor.row);
}

QList<int> PointList::cursorRows() const
{
    QList<int> rows;
    {
        std::lock_guard lock(mutex);
        for (const Cursor *cursor : cursors) {
            if (cursor->row >= 0)
                rows.append(cursor->row);
        }
    }
    // Several runs can be on the same row, and std::unique drops just neighbouring repeats, so the
    // sort comes first.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void PointList::setChangeListener(std::function<void()> newListener)
{
    std::lock_guard lock(mutex);
    listener = std::move(newListener);
}

void PointList::changed()
{
    // The listener is copied under the lock and called without it, so it may read the list or take
    // locks of its own.
    std::function<void()> notify;
    {
        std::lock_guard lock(mutex);
        notify = listener;
    }
    if (notify)
        notify();
}

// Takes no lock itself: at() and next() call it with the mutex held.
std::optional<ClickPoint> PointList::copyAt(int row) const
{
    if (row < 0 || row >= list.size())
        return std::nullopt;
    // A deep copy of the note: the caller may be another thread, and the copy then shares no
    // data (and no reference count) with the list.
    ClickPoint point = list.at(row);
    point.note = QString(point.note.constData(), point.note.size());
    return point;
}
