// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

#include <ctime>

// Now on the clock the observers stamp their receipts with (CLOCK_MONOTONIC), in microseconds.
inline qint64 monotonicMicroseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000LL + now.tv_nsec / 1000;
}
