// SPDX-License-Identifier: MIT
#include "unreadnumberfield.h"

#include "pointcelldelegate.h"
#include "points/clickpoint.h"

#include <QLineEdit>

void UnreadNumberField::watch(QLineEdit *field)
{
    new UnreadNumberField(field);
}

UnreadNumberField::UnreadNumberField(QLineEdit *field)
    : QObject(field), field(field), toolTip(field->toolTip())
{
    connect(field, &QLineEdit::textChanged, this, &UnreadNumberField::mark);
    mark(field->text());
}

void UnreadNumberField::mark(const QString &text)
{
    const bool unread = !wholeNumber(text);
    if (unread) {
        const QString reason = text.trimmed().isEmpty()
                                   ? tr("空白读作 0")
                                   : tr("“%1”不是整数（或超出范围），读作 0").arg(text);
        field->setToolTip(toolTip.isEmpty() ? reason : toolTip + QLatin1Char('\n') + reason);
    }
    if (unread == marked)
        return;
    marked = unread;
    if (!unread)
        field->setToolTip(toolTip);
    if (!unread) {
        field->setPalette(QPalette()); // resolves nothing: the window's colours again
        return;
    }
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, PointCellDelegate::unreadNumberColor());
    palette.setColor(QPalette::Text, PointCellDelegate::unreadTextColor());
    field->setPalette(palette);
}
