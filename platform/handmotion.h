// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <memory>
#include <string>

// Watches for the user moving the pointer by hand, told apart from synthetic input (the runs'
// own moves and clicks, and other programs' such as xdotool's), for as long as it lives.
class HandMotionWatch
{
public:
    HandMotionWatch() = default;
    HandMotionWatch(const HandMotionWatch &) = delete;
    HandMotionWatch &operator=(const HandMotionWatch &) = delete;
    virtual ~HandMotionWatch() = default;
};

// Whether this system lets a program tell the user's pointer motion from synthetic input.
enum class HandMotionSupport {
    Watched,
    HiddenByWayland,  // the compositor shows no program the pointer outside its own windows
    NoInputExtension, // an X server without XInput 2, which names the device of each move
};
HandMotionSupport handMotionSupport();

// Calls `moved` once, on a thread of the watch's own, when the user's hand takes the pointer
// beyond HandMotionJudge::limit from where the watch began or synthetic input last left it; null
// with the reason in `why` where the system cannot tell.
std::unique_ptr<HandMotionWatch> watchHandMotion(std::function<void()> moved, std::string &why);

// Begins watching for a hand on the mouse: watchHandMotion, or a fake in tests.
using HandMotionWatching =
    std::function<std::unique_ptr<HandMotionWatch>(std::function<void()>, std::string &)>;
