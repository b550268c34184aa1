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
        int absX = 0; // Move only
        int absY = 0;
        Clock::time_point time;
    };

    struct Click
    {
        int absX;
        int absY;
        Clock::time_point time;
    };

    void moveAbsolute(int absX, int absY) override;
    void leftDown() override;
    void leftUp() override;

    QVector<Operation> operations() const;
    // Every completed move, down and up in a row, as one click at the move's position.
    QVector<Click> clicks() const;
    int clickCount() const;

private:
    void record(Operation::Kind kind, int absX = 0, int absY = 0);

    mutable std::mutex mutex;
    std::vector<Operation> recorded; // not implicitly shared: copies for readers are deep
};
