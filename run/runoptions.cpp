// SPDX-License-Identifier: MIT
#include "runoptions.h"

// Compares run options field by field. A field added to the struct must be added here too, or
// options that differ only in it count as equal.
bool operator==(const RunOptions &a, const RunOptions &b)
{
    return a.rounds == b.rounds && a.duration == b.duration && a.button == b.button &&
           a.doubleClick == b.doubleClick && a.hold == b.hold && a.jitterMs == b.jitterMs &&
           a.jitterPx == b.jitterPx && a.seed == b.seed && a.place == b.place &&
           a.pointerDelay == b.pointerDelay && a.stopOnMove == b.stopOnMove;
}
