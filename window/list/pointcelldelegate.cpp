// SPDX-License-Identifier: MIT
#include "pointcelldelegate.h"

#include "points/clickpoint.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

#include <algorithm>

namespace {

// Colours cells as the view paints them and remembers one cell's text while its editor is open.
// The run rows are only stored by setRunRows() and looked up at the next paint. The red cells and
// their tooltip rest on the same test, so they agree. createEditor() saves the old text and
// destroyEditor() drops it, so textBeforeEdit() has an answer only between the two.
constexpr int delayColumn = 2;

// Whether the cell holds x, y or the delay in a text that is no number and so reads as 0.
bool readsAsZeroWithoutNumber(const QModelIndex &index)
{
    // The table asks for a tooltip below its last row too, with no cell there.
    return index.isValid() && index.column() <= delayColumn &&
           !wholeNumber(index.data(Qt::DisplayRole).toString());
}

} // namespace

bool PointCellDelegate::setRunRows(const QList<int> &rows)
{
    if (rows == runAt)
        return false;
    // Must be ascending: initStyleOption() looks rows up by binary search.
    runAt = rows;
    return true;
}

QColor PointCellDelegate::runRowColor()
{
    return QColor(178, 230, 178);
}

QColor PointCellDelegate::unreadNumberColor()
{
    return QColor(255, 214, 214);
}

QColor PointCellDelegate::unreadTextColor()
{
    return QColor(150, 0, 0);
}

std::optional<QString> PointCellDelegate::textBeforeEdit(const QModelIndex &index) const
{
    // No value means "not the edited cell"; an empty string is a real answer, for a cell that was
    // blank.
    if (!editedCell.isValid() || editedCell != index)
        return std::nullopt;
    return editedText;
}

QWidget *PointCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // A persistent index follows its cell when rows are inserted or removed above it.
    editedCell = index;
    editedText = index.data(Qt::EditRole).toString();
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void PointCellDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // The edit has been committed by now, or was given up.
    editedCell = QPersistentModelIndex();
    editedText.clear();
    QStyledItemDelegate::destroyEditor(editor, index);
}

void PointCellDelegate::initStyleOption(QStyleOptionViewItem *option,
                                        const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (std::binary_search(runAt.begin(), runAt.end(), index.row()))
        option->backgroundBrush = runRowColor();
    // Tested after the run rows, so an unread number stays red in a row that a run is at.
    if (readsAsZeroWithoutNumber(index)) {
        option->backgroundBrush = unreadNumberColor();
        option->palette.setColor(QPalette::Text, unreadTextColor());
    }
}

bool PointCellDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !readsAsZeroWithoutNumber(index))
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QString reason = text.trimmed().isEmpty()
                               ? tr("空白读作 0")
                               : tr("“%1”不是整数（或超出范围），读作 0").arg(text);
    // Indexed by column: the test above lets only columns 0 to 2 through.
    const QString holds[] = {tr("这个点的 x 坐标是 0。"), tr("这个点的 y 坐标是 0。"),
                             tr("这个点点击后等待 0 毫秒。")};
    // Both arguments go in with one call, so a "%2" typed by the user is shown as it is and not
    // filled in.
    QToolTip::showText(event->globalPos(), tr("%1：%2").arg(reason, holds[index.column()]),
                       view->viewport(), view->visualRect(index));
    return true;
}
