// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

class QLineEdit;

// An entry field for a number that stands out as the table's cells do while its text is not a
// whole number, which Add would read as 0, and says so in its tooltip.
class UnreadNumberField : public QObject
{
    Q_OBJECT

public:
    // Marks `field` as it is typed into, from now on; `field` owns this.
    static void watch(QLineEdit *field);

private:
    explicit UnreadNumberField(QLineEdit *field);
    void mark(const QString &text);

    QLineEdit *field;
    QString toolTip; // the field's own, without the reason
    bool marked = false;
};
