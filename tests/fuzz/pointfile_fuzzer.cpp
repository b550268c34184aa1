// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes read as a point file must give points without crashing, hanging
// or reading out of bounds; every point's absolute position must follow from its pixels, and
// what is said about the lines must fit the points.
#include "pointfile/pointfile.h"
#include "points/absolutescale.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QRect screen(0, 0, 1920, 1080);
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    // Bytes that are not UTF-8 are read as GB18030, the longest-winded of the encodings.
    const PointFile::Contents contents =
        PointFile::parse(bytes, screen, TextLocale{"UTF-8", {"zh-CN"}});
    for (const ClickPoint &point : contents.points) {
        if (point.absX != AbsoluteScale::fromPixel(point.x, screen.width()) ||
            point.absY != AbsoluteScale::fromPixel(point.y, screen.height()))
            std::abort();
    }
    if (contents.faultyLines.size() > PointFile::faultyLinesKept ||
        contents.faultyLines.size() > contents.faultyLineCount ||
        contents.faultyLineCount > contents.points.size() ||
        contents.unreadNumbers.size() > contents.faultyLineCount ||
        (!contents.unreadNumbers.isEmpty() &&
         contents.unreadNumbers.lastKey() >= contents.points.size()))
        std::abort();
    return 0;
}
