#pragma once

// Synthetic input addresses the primary screen in an absolute space of 0..65535 per axis,
// where 0 is the left (top) edge and 65535 the right (bottom) edge.
namespace AbsoluteScale {

constexpr int maximum = 65535;

// The absolute coordinate a point stores for pixel `pixel` on an axis `extent` pixels long:
// pixel * 65535 / extent + 1, truncated toward zero. The product is formed in 64 bits, so
// pixels beyond +/-32768 get the exact quotient instead of overflowing; the result saturates
// at the 32-bit range. An extent below 1 (no screen) counts as 1.
int fromPixel(int pixel, int extent);

// The pixel that absolute coordinate `absolute` lands on, clamped to 0..extent-1. Rounding to
// nearest makes this the exact inverse of fromPixel() for every pixel of any screen up to
// 32767 pixels, which truncation would miss by one for about half of them.
int toPixel(int absolute, int extent);

} // namespace AbsoluteScale
