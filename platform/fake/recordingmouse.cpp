// SPDX-License-Identifier: MIT
#include "recordingmouse.h"

void RecordingMouse::moveTo(int x, int y)
{
    record(Operation::Move, x, y);
}

void RecordingMouse::leftDown()
{
    record(Operation::Down);
}

void RecordingMouse::leftUp()
{
    record(Operation::Up);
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
    for (int i = 0; i + 2 < ops.size(); ++i) {
        if (ops[i].kind == Operation::Move && ops[i + 1].kind == Operation::Down &&
            ops[i + 2].kind == Operation::Up)
            result.append({ops[i].x, ops[i].y, ops[i].time});
    }
    return result;
}

int RecordingMouse::clickCount() const
{
    return clicks().size();
}

void RecordingMouse::record(Operation::Kind kind, int x, int y)
{
    const auto now = Clock::now();
    std::lock_guard lock(mutex);
    recorded.push_back({kind, x, y, now});
}
