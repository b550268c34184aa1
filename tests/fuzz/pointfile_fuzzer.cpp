// SPDX-License-Identifier: MIT
// libFuzzer target: any bytes read as a point file must give points without crashing, hanging
// or reading out of bounds, and every point's absolute position must follow from its pixels.
#include "pointfile/pointfile.h"
#include "points/absolutescale.h"

#include <QByteArray>
#include <QIODevice>
#include <QTextStream>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QRect screen(0, 0, 1920, 1080);
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QTextStream in(&bytes, QIODevice::ReadOnly | QIODevice::Text);
    for (const ClickPoint &point : PointFile::readPoints(in, screen)) {
        if (point.absX != AbsoluteScale::fromPixel(point.x, screen.width()) ||
            point.absY != AbsoluteScale::fromPixel(point.y, screen.height()))
            std::abort();
    }
    return 0;
}
