// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

// One click point: where to click, in screen pixels and in the absolute input space, how long
// to wait after the click, and a free note.
struct ClickPoint
{
    int x = 0;
    int y = 0;
    int absX = 0; // x scaled by the screen's width
    int absY = 0; // y scaled by the screen's height
    int ms = 0;   // delay after the click
    QString note;

    void setX(int pixel, const QRect &screen);
    void setY(int pixel, const QRect &screen);

    // A point from the texts of its four fields (entry fields or a line of a point file).
    static ClickPoint fromTexts(const QString &x, const QString &y, const QString &ms,
                                const QString &note, const QRect &screen);
};

bool operator==(const ClickPoint &a, const ClickPoint &b);

// Every number the program reads from text: a decimal integer, with white space around it and
// one leading sign allowed; anything else, empty text or a value outside 32 bits reads as 0.
int numberFromText(const QString &text);
// The number `text` holds, or nothing when it only reads as 0 without being such a number.
std::optional<int> wholeNumber(const QString &text);
// Whether a point's texts (x, y, delay, note) hold an x, y or delay that only reads as 0 without
// being a whole number, a missing one included: such a point would click at 0 or not wait.
bool holdsUnreadNumber(const QStringList &fields);
