// SPDX-License-Identifier: MIT
#include "platform/pointermotion.h"

std::unique_ptr<PointerMotionWatch> watchPointerMotion(std::function<void()>)
{
    return nullptr; // USER32 has no such events for other programs' windows: the read-out polls
}
