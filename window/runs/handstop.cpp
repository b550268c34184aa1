// SPDX-License-Identifier: MIT
#include "handstop.h"

bool HandStop::arm(std::string &why)
{
    if (watch)
        return true;
    if (!watching) {
        why = "the hand on the mouse is not watched here";
        return false;
    }
    watch = watching(stopRuns, why);
    return bool(watch);
}
