// SPDX-License-Identifier: MIT
#include "remainingtext.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// 0:59, 1:05:00: whole seconds, rounded up, so the count reaches 0:00 as the run ends.
QString clockText(std::chrono::milliseconds time)
{
    // Adding 999 before the division rounds up: 58001 ms gives 59 s, 1 ms gives 1 s, and 0 stays
    // 0.
    const long long seconds = (time.count() + 999) / 1000;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(secondsText);
    // Minutes are taken modulo 60 once hours are shown: 3900 s is 65 minutes, so 1 hour and 05,
    // giving 1:05:00.
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(secondsText);
}

} // namespace

QString remainingText(const std::optional<RunRemaining> &remaining)
{
    if (!remaining)
        return QString();
    QStringList parts;
    // Rounds go before the time, so 3 rounds and 65000 ms read "剩余 3 轮，1:05".
    if (remaining->rounds)
        parts.append(
            QCoreApplication::translate("RemainingText", "%n 轮", nullptr, *remaining->rounds));
    if (remaining->time)
        parts.append(clockText(*remaining->time));
    // A run is going but has neither limit.
    if (parts.isEmpty())
        return QCoreApplication::translate("RemainingText", "直到停止");
    return QCoreApplication::translate("RemainingText", "剩余 %1")
        .arg(parts.join(QCoreApplication::translate("RemainingText", "，")));
}
