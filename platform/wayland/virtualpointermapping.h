// SPDX-License-Identifier: MIT
#pragma once

#include "points/desktoplayout.h"

#include <cstdint>

// The arguments of a virtual pointer's absolute motion.
struct AbsoluteMotion
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t xExtent = 1;
    std::uint32_t yExtent = 1;
};

// Where to send a virtual pointer so that it rests on `devicePixel` of `outputs`: the
// compositor's outputs in its layout coordinates, each with its device pixels per layout unit
// and where they begin.
//
// wlroots spreads 0..extent over the bounding box of all outputs in layout coordinates, and a
// surface sees the pointer there in the same units, times its output's scale in pixels. So the
// motion aims at the middle of the device pixel, in steps finer than any scale's pixels.
AbsoluteMotion absoluteMotion(const DesktopLayout &outputs, QPoint devicePixel);

// The outputs with their device pixels laid out apart: each output's begin at its layout
// position times the largest scale, rounded up, so no two overlap and, where every scale is 1,
// device pixels are layout coordinates.
DesktopLayout separateDevicePixels(QVector<DesktopLayout::Monitor> outputs);
