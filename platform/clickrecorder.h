// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One press of the left button somewhere on the desktop, as the system reported it.
struct RecordedPress
{
    int x = 0; // device pixels of the whole desktop: the root window on X11, the virtual screen
    int y = 0; // on Windows, the space Mouse::moveTo takes
    // The system's own event time in milliseconds (X server time, the message time on
    // Windows). It wraps around; only differences between two presses mean anything.
    std::uint32_t time = 0;
};

// Watches the left button for as long as it lives. Nothing is watched, and no thread runs,
// without one.
class ClickRecorder
{
public:
    ClickRecorder() = default;
    ClickRecorder(const ClickRecorder &) = delete;
    ClickRecorder &operator=(const ClickRecorder &) = delete;
    // Returns once `pressed` can no longer be called.
    virtual ~ClickRecorder() = default;
};

using PressCallback = std::function<void(const RecordedPress &)>;

// Begins watching: `pressed` is called on a thread of the recorder's own for every left press
// the user makes on any window of any program, from the moment this returns. Null, with the
// reason in `error`, where this system lets no program see other programs' clicks.
std::unique_ptr<ClickRecorder> recordClicks(PressCallback pressed, std::string &error);

// Begins watching the user's clicks: recordClicks, or a fake in tests.
using ClickRecorderFactory =
    std::function<std::unique_ptr<ClickRecorder>(PressCallback, std::string &)>;
