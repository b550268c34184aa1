// SPDX-License-Identifier: MIT
#include "runlimits.h"

#include <algorithm>

namespace {

// Longer durations are as good as none, and would overflow the clock.
constexpr std::chrono::hours longestDuration{24 * 365 * 100};

} // namespace

// A duration of 0 or less, or of `longestDuration` or more, sets no deadline; hasDeadline()
// recognises this by the end being max().
RunLimits::RunLimits(const RunOptions &options, Clock::time_point start)
    : rounds(options.rounds), start(start),
      end(options.duration.count() > 0 && options.duration < longestDuration
              ? start + options.duration
              : Clock::time_point::max())
{}

RunRemaining RunLimits::remaining(Clock::time_point now) const
{
    RunRemaining left;
    if (rounds > 0)
        left.rounds = std::max(rounds - done, 0);
    // Rounded up, so that 0.4 ms left shows as 1 ms and 0 appears only once the deadline is
    // reached.
    if (hasDeadline())
        left.time = std::max(std::chrono::ceil<std::chrono::milliseconds>(end - now),
                             std::chrono::milliseconds(0));
    return left;
}
