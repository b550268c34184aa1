#include "pointlist.h"

void PointList::append(const ClickPoint &point)
{
    {
        std::lock_guard lock(mutex);
        list.append(point);
    }
    changed();
}

void PointList::append(const QList<ClickPoint> &points)
{
    {
        std::lock_guard lock(mutex);
        list.append(points);
    }
    changed();
}

void PointList::clear()
{
    {
        std::lock_guard lock(mutex);
        list.clear();
    }
    changed();
}

bool PointList::edit(int row, const std::function<void(ClickPoint &)> &change)
{
    {
        std::lock_guard lock(mutex);
        if (row < 0 || row >= list.size())
            return false;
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
    if (row < 0 || row >= list.size())
        return std::nullopt;
    // A deep copy of the note: the caller may be another thread, and the copy then shares no
    // data (and no reference count) with the list.
    ClickPoint point = list.at(row);
    point.note = QString(point.note.constData(), point.note.size());
    return point;
}

QList<ClickPoint> PointList::points() const
{
    std::lock_guard lock(mutex);
    return list;
}

void PointList::setChangeListener(std::function<void()> newListener)
{
    std::lock_guard lock(mutex);
    listener = std::move(newListener);
}

void PointList::changed()
{
    std::function<void()> notify;
    {
        std::lock_guard lock(mutex);
        notify = listener;
    }
    if (notify)
        notify();
}
