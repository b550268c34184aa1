// SPDX-License-Identifier: MIT
#pragma once

#include "runoptions.h"

#include <chrono>

// Where a run stands against its end: the passes it has made and the time it may take.
class RunLimits
{
public:
    using Clock = std::chrono::steady_clock;

    RunLimits(const RunOptions &options, Clock::time_point start);

    Clock::time_point started() const { return start; }
    // When the run is to end by time; Clock::time_point::max() without a duration.
    Clock::time_point deadline() const { return end; }
    bool hasDeadline() const { return end != Clock::time_point::max(); }

    // A pass's last row has been clicked.
    void roundDone() { ++done; }
    int roundsDone() const { return done; }
    bool roundsReached() const { return rounds > 0 && done >= rounds; }

    RunRemaining remaining(Clock::time_point now) const;

private:
    int rounds;
    int done = 0;
    Clock::time_point start;
    Clock::time_point end;
};
