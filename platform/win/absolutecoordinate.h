// SPDX-License-Identifier: MIT
#pragma once

// USER32 maps an absolute coordinate a (0..65535) on an axis `extent` pixels long to pixel
// a * extent / 65536, truncated. This is the smallest coordinate that lands on `pixel` of the
// axis that starts at `origin`: ceil((pixel - origin) * 65536 / extent), at least 1, since a move
// to absolute 0 is ignored on current Windows. Pixels off the axis stop at its ends.
int windowsAbsoluteCoordinate(int pixel, int origin, int extent);
