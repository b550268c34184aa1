#pragma once

#include "clickpoint.h"

#include <QList>

#include <functional>
#include <mutex>
#include <optional>

// The click points in table-row order, shared between the window, which edits them, and click
// runs, which read one point at a time on pool threads. Every member may be called from any
// thread.
class PointList
{
public:
    void append(const ClickPoint &point);
    void append(const QList<ClickPoint> &points);
    void clear();
    // Applies `change` to the point at `row`; false when there is no such row.
    bool edit(int row, const std::function<void(ClickPoint &)> &change);

    int size() const;
    // A copy of the point at `row` that shares nothing with the list, or nothing when the list
    // is shorter.
    std::optional<ClickPoint> at(int row) const;
    QList<ClickPoint> points() const;

    // Called after every change, outside the list's lock, so that a waiting run can look again.
    void setChangeListener(std::function<void()> listener);

private:
    void changed();

    mutable std::mutex mutex;
    QList<ClickPoint> list;
    std::function<void()> listener;
};
