// SPDX-License-Identifier: MIT
#include "listeditor.h"

#include "listcommands.h"
#include "pointcelldelegate.h"
#include "points/roworder.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// The field with the keyboard, when it is one that undoes its own typing.
QLineEdit *focusedTextField()
{
    return qobject_cast<QLineEdit *>(QApplication::focusWidget());
}

QString withStep(const QString &action, const QString &step)
{
    return step.isEmpty() ? action : action + QLatin1Char(' ') + step;
}

QPoint dropPosition(const QDropEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return event->position().toPoint();
#else
    return event->pos();
#endif
}

} // namespace

ListEditor::ListEditor(QWidget *window, QTableWidget *table, PointTable &points,
                       PointCellDelegate *cells)
    : QObject(window), table(table), cellArea(table->viewport()), points(points), cells(cells)
{
    deleteAction = addAction(tr("删除"), {QKeySequence(Qt::Key_Delete)}, Qt::WidgetShortcut,
                             [this] { deleteRows(); });
    upAction = addAction(tr("上移"), {QKeySequence(Qt::ALT | Qt::Key_Up)}, Qt::WidgetShortcut,
                         [this] { moveRows(-1); });
    downAction = addAction(tr("下移"), {QKeySequence(Qt::ALT | Qt::Key_Down)}, Qt::WidgetShortcut,
                           [this] { moveRows(1); });
    duplicateAction = addAction(tr("复制到下方"), {QKeySequence(Qt::CTRL | Qt::Key_D)},
                                Qt::WidgetShortcut, [this] { duplicateRows(); });
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    table->addAction(separator);
    undoAction = addAction(tr("撤销"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, Qt::WindowShortcut,
                           [this] { undo(); });
    redoAction = addAction(
        tr("重做"),
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)},
        Qt::WindowShortcut, [this] { redo(); });
    // Anywhere in the window, not only in the table.
    window->addAction(undoAction);
    window->addAction(redoAction);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);

    table->setDragEnabled(true);
    table->setDragDropMode(QAbstractItemView::InternalMove);
    table->setDragDropOverwriteMode(false);
    table->setDefaultDropAction(Qt::MoveAction);
    cellArea->installEventFilter(this);
    table->installEventFilter(this);

    connect(&stack, &QUndoStack::indexChanged, this, &ListEditor::updateActions);
    connect(&points, &PointTable::changed, this, &ListEditor::updateActions);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ListEditor::updateActions);
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ListEditor::updateActions);
    updateActions();
}

ListEditor::~ListEditor()
{
    // The history tells of its end, when the table may be gone already.
    disconnect(&stack, nullptr, this, nullptr);
}

void ListEditor::append(const PointTable::Rows &rows, const QString &what)
{
    if (rows.size() == 0)
        return;
    QList<int> at;
    at.reserve(rows.size());
    for (int row = points.rowCount(); at.size() < rows.size(); ++row)
        at.append(row);
    stack.push(new InsertRowsCommand(points, at, rows, what));
}

void ListEditor::clear()
{
    QList<int> all;
    all.reserve(points.rowCount());
    for (int row = 0; row < points.rowCount(); ++row)
        all.append(row);
    if (!all.isEmpty())
        stack.push(new RemoveRowsCommand(points, all, tr("清空")));
}

void ListEditor::cellChanged(QTableWidgetItem *item)
{
    // The edited item's own cell: when an edit is committed by clicking another cell, the
    // table's current cell has already moved on.
    const int row = item->row();
    const int column = item->column();
    const QString after = item->text();
    std::optional<QString> before = cells->textBeforeEdit(table->model()->index(row, column));
    if (!before) // changed by someone else: all there is to go back to is the point's value
        before = PointTable::fromPoints(points.rows({row}).points).text(0, column);
    if (*before == after)
        points.setText(row, column, after);
    else
        stack.push(new EditCellCommand(points, row, column, *before, after));
}

void ListEditor::deleteRows()
{
    const QList<int> rows = points.chosenRows();
    if (!rows.isEmpty())
        stack.push(new RemoveRowsCommand(points, rows, tr("删除")));
}

void ListEditor::moveRows(int step)
{
    const QList<int> rows = points.chosenRows();
    if (rows.isEmpty() || rows.first() + step < 0 || rows.last() + step >= points.rowCount())
        return;
    stack.push(new MoveRowsCommand(points, rows, RowOrder::shifted(rows, step),
                                   step < 0 ? tr("上移") : tr("下移")));
}

void ListEditor::duplicateRows()
{
    const QList<int> rows = points.chosenRows();
    if (!rows.isEmpty())
        stack.push(new InsertRowsCommand(points, RowOrder::copiesBelow(rows), points.rows(rows),
                                         tr("复制到下方"), rows));
}

void ListEditor::moveRowsBefore(const QList<int> &rows, int before)
{
    const QList<int> to = RowOrder::gathered(rows, before);
    if (!rows.isEmpty() && to != rows)
        stack.push(new MoveRowsCommand(points, rows, to, tr("移动")));
}

void ListEditor::undo()
{
    if (QLineEdit *field = focusedTextField())
        field->undo();
    else
        stack.undo();
}

void ListEditor::redo()
{
    if (QLineEdit *field = focusedTextField())
        field->redo();
    else
        stack.redo();
}

void ListEditor::focusNextInChain(bool forward)
{
    for (QWidget *next = forward ? table->nextInFocusChain() : table->previousInFocusChain();
         next != table; next = forward ? next->nextInFocusChain() : next->previousInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool ListEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Only the events below: the table sends others while it is being destroyed.
    if (event->type() == QEvent::KeyPress && watched == table) {
        // Alt+Up and Alt+Down reach the table when there is nothing to move; they still move
        // nothing, not even the current cell.
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
            key->modifiers() == Qt::AltModifier)
            return true;
        // Tab goes from cell to cell, and out of the table after its last cell (Shift+Tab before
        // its first) instead of round again: the keyboard alone reaches the rest of the window.
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        const bool forward = key->key() == Qt::Key_Tab && !shift;
        const bool backward = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && shift);
        const QModelIndex current = table->currentIndex();
        if ((forward && current.row() == table->rowCount() - 1 &&
             current.column() == table->columnCount() - 1) ||
            (backward && current.row() == 0 && current.column() == 0)) {
            focusNextInChain(forward);
            return true;
        }
    } else if (event->type() == QEvent::Drop && watched == cellArea) {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->source() == table) {
            // Dropped on the upper half of a row: before it; on the lower half: after it.
            const QPoint position = dropPosition(drop);
            const QModelIndex index = table->indexAt(position);
            int before = table->rowCount();
            if (index.isValid())
                before =
                    index.row() + (position.y() >= table->visualRect(index).center().y() ? 1 : 0);
            moveRowsBefore(points.chosenRows(), before);
            // Taken care of: the view is not to move cells, nor remove the dragged ones.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            cellArea->update();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QAction *ListEditor::addAction(const QString &text, const QList<QKeySequence> &keys,
                               Qt::ShortcutContext context, const std::function<void()> &act)
{
    auto *action = new QAction(text, this);
    action->setShortcuts(keys);
    action->setShortcutContext(context);
    action->setShortcutVisibleInContextMenu(true);
    connect(action, &QAction::triggered, this, act);
    table->addAction(action); // the context menu, and the row actions' keys
    return action;
}

void ListEditor::updateActions()
{
    const QList<int> rows = points.chosenRows();
    deleteAction->setEnabled(!rows.isEmpty());
    duplicateAction->setEnabled(!rows.isEmpty());
    upAction->setEnabled(!rows.isEmpty() && rows.first() > 0);
    downAction->setEnabled(!rows.isEmpty() && rows.last() < points.rowCount() - 1);
    undoAction->setEnabled(stack.canUndo());
    undoAction->setText(withStep(tr("撤销"), stack.undoText()));
    redoAction->setEnabled(stack.canRedo());
    redoAction->setText(withStep(tr("重做"), stack.redoText()));
}
