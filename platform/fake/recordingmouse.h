// SPDX-License-Identifier: MIT
#pragma once

#include "platform/mouse.h"

#include <QVector>

#include <chrono>
#include <mutex>
#include <vector>

// A mouse that sends nothing and keeps every operation with the time it came, for tests.
class RecordingMouse final : public Mouse
{
public:
    using Clock = std::chrono::steady_clock;

    struct Operation
    {
        enum Kind { Move, Down, Up };
        Kind kind;
        int x = 0; // Move only
        int y = 0;
        MouseButton button = MouseButton::Left; // Down and Up only
        Clock::time_point time;
    };

    struct Click
    {
        int x;
        int y;
        Clock::time_point time;
        MouseButton button;
    };

    void moveTo(int x, int y) override;
    void press(MouseButton button) override;
    void release(MouseButton button) override;
    // Where the last move went, or where placePointer() put it since.
    std::optional<Position> pointerPosition() override;
    // The user moves the pointer there.
    void placePointer(int x, int y);

    QVector<Operation> operations() const;
    // Every completed move, down and up (of the same button) in a row, as one click at the
    // move's position.
    QVector<Click> clicks() const;
    int clickCount() const;

private:
    void record(const Operation &operation);

    mutable std::mutex mutex;
    std::vector<Operation> recorded; // not implicitly shared: copies for readers are deep
    std::optional<Position> pointer;
};
