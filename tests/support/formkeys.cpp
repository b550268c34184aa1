// SPDX-License-Identifier: MIT
#include "formkeys.h"

namespace FormKeys {

bool press(const Xdotool &xdotool, const QStringList &keys)
{
    return xdotool(QStringList{"key", "--delay", "20"} + keys);
}

bool addPoint(const Xdotool &xdotool, const QStringList &fields)
{
    for (const QString &field : fields) {
        if (!press(xdotool, {"ctrl+a", "BackSpace"}) ||
            !xdotool({"type", "--delay", "20", field}) || !press(xdotool, {"Tab"}))
            return false;
    }
    // Start, Import, Clear, Add; then back over Clear, Import, Start and the four fields.
    QStringList back;
    for (int i = 0; i < 7; ++i)
        back.append("shift+Tab");
    return press(xdotool, {"Tab", "Tab", "Tab", "space"}) && press(xdotool, back);
}

bool pressStart(const Xdotool &xdotool)
{
    return press(xdotool, {"Tab", "Tab", "Tab", "Tab", "space"}) &&
           press(xdotool, {"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
}

} // namespace FormKeys
