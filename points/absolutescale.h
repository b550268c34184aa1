// SPDX-License-Identifier: MIT
#pragma once

// The absolute space of 0..65535 per axis that a point's absX and absY are given in, where 0 is
// the primary screen's left (top) edge and 65535 its right (bottom) edge. The debug line of each
// click shows these values; where the click lands follows from the point's x and y.
namespace AbsoluteScale {

constexpr int maximum = 65535;

// The absolute coordinate a point stores for pixel `pixel` on an axis `extent` pixels long:
// pixel * 65535 / extent + 1, truncated toward zero. The product is formed in 64 bits, so
// pixels beyond +/-32768 get the exact quotient instead of overflowing; the result saturates
// at the 32-bit range. An extent below 1 (no screen) counts as 1.
int fromPixel(int pixel, int extent);

} // namespace AbsoluteScale
