// SPDX-License-Identifier: MIT
#pragma once

#include "points/mousebutton.h"

#include <chrono>
#include <cstdint>
#include <optional>

// How a click run goes: when it ends, how it clicks and how much it varies. The defaults give
// a run that clicks the left button once at each point, on the pixel and on time, until it is
// stopped.
struct RunOptions
{
    // The run ends after this many passes over the list or this long after it began, whichever
    // comes first; 0 is no limit.
    int rounds = 0;
    std::chrono::milliseconds duration{0};

    MouseButton button = MouseButton::Left;
    bool doubleClick = false;
    std::chrono::milliseconds hold{0}; // between press and release

    // Where each click goes: to its point, or wherever the pointer is at that moment, the list
    // giving only the delays.
    enum class Place { ListedPoints, Pointer };
    Place place = Place::ListedPoints;
    // At the pointer with an empty list: the delay after each click.
    std::chrono::milliseconds pointerDelay{0};

    int jitterMs = 0; // each delay varies uniformly within ± this many ms, never below 0
    // Each click lands uniformly within this many device pixels of its point (not at the
    // pointer, which the run does not move).
    int jitterPx = 0;
    std::optional<std::uint64_t> seed; // of the variation; without one each run draws its own

    // The user moving the pointer by hand ends every run: the mouse is theirs again.
    bool stopOnMove = false;

    // A single left click with no hold, which the mouse sends whole.
    bool plainClick() const
    {
        return button == MouseButton::Left && !doubleClick && hold.count() == 0;
    }
    bool varies() const { return jitterMs > 0 || (jitterPx > 0 && place == Place::ListedPoints); }
};

bool operator==(const RunOptions &a, const RunOptions &b);
inline bool operator!=(const RunOptions &a, const RunOptions &b)
{
    return !(a == b);
}

// What is left of a run.
struct RunRemaining
{
    std::optional<int> rounds; // passes to go, the one under way included; none: no limit
    std::optional<std::chrono::milliseconds> time; // none: no limit
};

// What a run did, once it has ended.
struct RunSummary
{
    long long clicks = 0;
    int rounds = 0; // passes whose last row was clicked
    std::chrono::steady_clock::duration time{};
    std::uint64_t seed = 0; // of its variation, when it had any
};
