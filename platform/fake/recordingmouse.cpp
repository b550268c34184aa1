// SPDX-License-Identifier: MIT
#include "recordingmouse.h"

// Keeps operations in order of arrival behind one mutex, so one thread can click while another
// reads. Moves, presses and releases all go through record(), which also makes a move the
// pointer's position, while placePointer() changes that position without leaving an operation.
// Clicks are not stored but found anew in a copy of the list at each call.
void RecordingMouse::moveTo(int x, int y)
{
    record({Operation::Move, x, y, MouseButton::Left, {}});
}

std::optional<Mouse::Position> RecordingMouse::pointerPosition()
{
    std::lock_guard lock(mutex);
    return pointer;
}

void RecordingMouse::placePointer(int x, int y)
{
    std::lock_guard lock(mutex);
    pointer = Position{x, y};
}

void RecordingMouse::press(MouseButton button)
{
    record({Operation::Down, 0, 0, button, {}});
}

void RecordingMouse::release(MouseButton button)
{
    record({Operation::Up, 0, 0, button, {}});
}

QVector<RecordingMouse::Operation> RecordingMouse::operations() const
{
    std::lock_guard lock(mutex);
    return QVector<Operation>(recorded.begin(), recorded.end());
}

QVector<RecordingMouse::Click> RecordingMouse::clicks() const
{
    const QVector<Operation> ops = operations();
    QVector<Click> result;
    // Move, Move, Down, Up gives one click, at the second move: i = 0 fails, i = 1 matches.
    for (int i = 0; i + 2 < ops.size(); ++i) {
        if (ops[i].kind == Operation::Move && ops[i + 1].kind == Operation::Down &&
            ops[i + 2].kind == Operation::Up && ops[i + 1].button == ops[i + 2].button)
            result.append({ops[i].x, ops[i].y, ops[i].time, ops[i + 1].button});
    }
    return result;
}

int RecordingMouse::clickCount() const
{
    return clicks().size();
}

void RecordingMouse::record(const Operation &operation)
{
    // Taken before the lock, so that waiting for a reader does not delay the recorded time.
    const auto now = Clock::now();
    std::lock_guard lock(mutex);
    recorded.push_back(operation);
    recorded.back().time = now;
    if (operation.kind == Operation::Move)
        pointer = Position{operation.x, operation.y};
}
