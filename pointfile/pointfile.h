// SPDX-License-Identifier: MIT
#pragma once

#include "points/clickpoint.h"
#include "textdecoding.h"

#include <QList>
#include <QMap>

#include <optional>

class QTextStream;

// A point file is plain text, one point a line: x,y,ms,note, each line ending in a line feed,
// with no header. A line feed, carriage return or NUL in a note is written as a space. The absolute
// coordinates are not stored; reading scales them again.
namespace PointFile {

void writePoints(QTextStream &out, const QVector<ClickPoint> &points);
// Replaces the file at `path` with `points` in one step: a failed write leaves what was there.
bool write(const QString &path, const QVector<ClickPoint> &points, QString *error);

// A line of a file, numbered from 1.
struct Line
{
    qint64 number = 0;
    QString text;
};

// What a file holds. Every line but a blank one gives a point: text that is not a whole number
// reads as 0, missing fields as empty text, and fields after the fourth are ignored.
struct Contents
{
    QVector<ClickPoint> points;
    // The texts of x, y and delay as the file has them (a missing one is null), for each point
    // that one of them only reads as 0; by the point's place in `points`. None when no line has
    // the four fields.
    QMap<int, QStringList> unreadNumbers;
    // The lines that hold no point as written, with text that is not a whole number where x, y
    // or the delay go, or fewer than four fields: the first few of them, and how many there are.
    QList<Line> faultyLines;
    qint64 faultyLineCount = 0;
    // Whether a line has the four fields of a point; a file with lines but none such is some
    // other kind of file.
    bool hasFullLine = false;
    // Whether the bytes are text (see decodeText()); the lines of one that is not are not read.
    bool isText = true;

    enum class Kind {
        Points,
        NotText,
        NoFullLine,
        // more faulty lines than points, and more than a report shows
        MostlyFaulty,
    };
    Kind kind() const;
    bool isPointFile() const { return kind() == Kind::Points; }
};

// How many faulty lines Contents keeps.
constexpr int faultyLinesKept = 5;
// The largest file read: tens of millions of points, far beyond any list of clicks, and about
// what the toolkit's strings can hold of its text.
constexpr qint64 largestFile = qint64(512) << 20;

Contents parse(const QByteArray &bytes, const QRect &screen,
               const TextLocale &locale = TextLocale::system());
// The file's contents, or nothing with the reason when it cannot be read or is larger than
// largestFile.
std::optional<Contents> readContents(const QString &path, const QRect &screen, QString *error,
                                     const TextLocale &locale = TextLocale::system());
// The file's points.
std::optional<QVector<ClickPoint>> read(const QString &path, const QRect &screen, QString *error);

// The file a list saved under `name` goes to: `name` with ".txt" added, unless its file name has
// a suffix already or names a file that exists.
QString withTxtSuffix(const QString &name);

} // namespace PointFile
