// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>

// Watches for pointer motion anywhere on the desktop, so that a position read-out can rest while
// the pointer does instead of polling.
class PointerMotionWatch
{
public:
    PointerMotionWatch() = default;
    PointerMotionWatch(const PointerMotionWatch &) = delete;
    PointerMotionWatch &operator=(const PointerMotionWatch &) = delete;
    virtual ~PointerMotionWatch() = default;
};

// Calls `moved` on a thread of the watch's own whenever the pointer moves; null where this
// system reports no such events, and the read-out must poll.
std::unique_ptr<PointerMotionWatch> watchPointerMotion(std::function<void()> moved);
