// SPDX-License-Identifier: MIT
#include "remainingtext.h"

#include <QStringList>

namespace {

// 0:59, 1:05:00: whole seconds, rounded up, so the count reaches 0:00 as the run ends.
QString clockText(std::chrono::milliseconds time)
{
    const long long seconds = (time.count() + 999) / 1000;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(secondsText);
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
    if (remaining->rounds)
        parts.append(QStringLiteral("%1 轮").arg(*remaining->rounds));
    if (remaining->time)
        parts.append(clockText(*remaining->time));
    if (parts.isEmpty())
        return QStringLiteral("直到停止");
    return QStringLiteral("剩余 ") + parts.join(QStringLiteral("，"));
}
