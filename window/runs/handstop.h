// SPDX-License-Identifier: MIT
#pragma once

#include "platform/handmotion.h"

#include <functional>
#include <memory>
#include <string>

// Ends the runs when the user takes the mouse back by hand, for runs that ask for it: the watch
// goes from their Start until they end, and at no other time.
class HandStop
{
public:
    // `stopRuns` is called on the watch's thread, at once, when the hand moves.
    explicit HandStop(std::function<void()> stopRuns) : stopRuns(std::move(stopRuns)) {}

    // How the hand is watched; without it, nothing is.
    void setWatching(HandMotionWatching watching) { this->watching = std::move(watching); }
    bool canWatch() const { return bool(watching); }

    // A run that stops on a move is starting: watches from now on, unless it already does.
    // False, with the system's reason in `why`, when the hand cannot be watched.
    bool arm(std::string &why);
    // The runs have ended: the watch ends, and once this returns `stopRuns` is not called again.
    void disarm() { watch.reset(); }
    bool armed() const { return bool(watch); }

private:
    std::function<void()> stopRuns;
    HandMotionWatching watching;
    std::unique_ptr<HandMotionWatch> watch;
};
