// SPDX-License-Identifier: MIT
#pragma once

#include "pointfile/pointfile.h"

#include <QString>

// What Import tells the user about a file that is not a list of points: that it is some other
// kind of file (and why), or which of its lines hold no point.
QString notAPointFileText(const QString &path, const PointFile::Contents &contents);
QString faultyLinesText(const QString &path, const PointFile::Contents &contents);
