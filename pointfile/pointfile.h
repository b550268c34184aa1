// SPDX-License-Identifier: MIT
#pragma once

#include "points/clickpoint.h"

#include <QList>

#include <optional>

class QTextStream;

// A point file is plain text, one point a line: x,y,ms,note, each line ending in a line feed,
// with no header. A line feed or carriage return in a note is written as a space. The absolute
// coordinates are not stored; reading scales them again.
namespace PointFile {

void writePoints(QTextStream &out, const QList<ClickPoint> &points);
// Replaces the file at `path` with `points` in one step: a failed write leaves what was there.
bool write(const QString &path, const QList<ClickPoint> &points, QString *error);

// The point of one line, or nothing for a blank line. Missing fields read as empty text and
// fields after the fourth are ignored.
std::optional<ClickPoint> pointFromLine(const QString &line, const QRect &screen);
QList<ClickPoint> readPoints(QTextStream &in, const QRect &screen);
// The file's points, or nothing with the reason when it cannot be read.
std::optional<QList<ClickPoint>> read(const QString &path, const QRect &screen, QString *error);

// The file a list saved under `name` goes to: `name` with ".txt" added, unless its file name has
// a suffix already or names a file that exists.
QString withTxtSuffix(const QString &name);

} // namespace PointFile
