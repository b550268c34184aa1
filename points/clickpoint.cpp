// SPDX-License-Identifier: MIT
#include "clickpoint.h"

#include "absolutescale.h"

// Builds points from text and keeps pixel and absolute coordinates in step: the setters write
// both, while assigning x or y directly leaves absX or absY behind. Reading a number and reporting
// an unread one both rest on wholeNumber, so the two follow one rule.
void ClickPoint::setX(int pixel, const QRect &screen)
{
    x = pixel;
    absX = AbsoluteScale::fromPixel(pixel, screen.width());
}

void ClickPoint::setY(int pixel, const QRect &screen)
{
    y = pixel;
    absY = AbsoluteScale::fromPixel(pixel, screen.height());
}

ClickPoint ClickPoint::fromTexts(const QString &x, const QString &y, const QString &ms,
                                 const QString &note, const QRect &screen)
{
    ClickPoint point;
    point.setX(numberFromText(x), screen);
    point.setY(numberFromText(y), screen);
    point.ms = numberFromText(ms);
    point.note = note;
    return point;
}

bool operator==(const ClickPoint &a, const ClickPoint &b)
{
    // The absolute values count too: the same x and y scaled for screens of different sizes can
    // compare unequal.
    return a.x == b.x && a.y == b.y && a.absX == b.absX && a.absY == b.absY && a.ms == b.ms &&
           a.note == b.note;
}

int numberFromText(const QString &text)
{
    return wholeNumber(text).value_or(0);
}

std::optional<int> wholeNumber(const QString &text)
{
    bool isNumber = false;
    // "010" is 10, while "1.5", "0x10" and "2147483648" clear the flag.
    const int number = text.toInt(&isNumber, 10);
    return isNumber ? std::optional<int>(number) : std::nullopt;
}

bool holdsUnreadNumber(const QStringList &fields)
{
    for (int field = 0; field < 3; ++field) {
        // value() gives an empty text past the end of the list, so the fields of "5,6" return true
        // at the third.
        if (!wholeNumber(fields.value(field)))
            return true;
    }
    return false;
}
