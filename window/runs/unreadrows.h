// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Start's refusal of a list that holds an x, y or delay that is not a whole number: read as 0,
// it would be clicked at the edge of the screen or with no wait at all.
struct UnreadRows
{
    QList<int> first; // the first few such rows, from 0
    int count = 0;    // how many there are

    // What Start tells the user, naming the first rows from 1; empty when there are none.
    QString refusal() const;
};

// How many rows the refusal names.
constexpr int unreadRowsNamed = 5;

// The rows of `texts` (x, y, delay and note each, as the table shows them) that Start refuses.
UnreadRows unreadRows(const QList<QStringList> &texts);

// A run at the pointer over an empty list clicks with the delay field's delay: Start's refusal
// while its text is no whole number, or empty text when it is one.
QString unreadPointerDelayRefusal(const QString &delayText);
