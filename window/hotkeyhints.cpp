// SPDX-License-Identifier: MIT
#include "hotkeyhints.h"

#include <QAbstractButton>
#include <QStringList>

#include <algorithm>

// Writes the tooltips of the start, stop, add and record buttons from the state of the hotkeys. A
// tip names a key only while its hotkey is available, and each of the four ends with the same list
// of unavailable hotkeys. Nothing is kept between calls, so a change in the hotkeys shows only
// after another call.
void HotkeyHints::show(const HotkeyButtons &buttons, const QList<HotkeyAvailability> &hotkeys,
                       bool capturePicks)
{
    const auto find = [&](Hotkey action) {
        const auto found = std::find_if(
            hotkeys.begin(), hotkeys.end(),
            [action](const HotkeyAvailability &hotkey) { return hotkey.action == action; });
        // Returns a copy, so that an action missing from the list can get an entry made here:
        // available, under its hotkeyName().
        return found != hotkeys.end()
                   ? *found
                   : HotkeyAvailability{action, true, QLatin1String(hotkeyName(action)), {}};
    };
    QStringList reasons;
    for (const HotkeyAvailability &hotkey : hotkeys) {
        if (!hotkey.available)
            reasons.append(QLatin1String(hotkeyName(hotkey.action)) + QLatin1String(": ") +
                           hotkey.whyNot);
    }
    // Starts with a line break to stand below the tip; without reasons it is empty and adds
    // nothing.
    const QString notAvailable =
        reasons.isEmpty() ? QString() : tr("\n不可用的热键：") + reasons.join(tr("；"));

    const HotkeyAvailability stop = find(Hotkey::StopRuns);
    buttons.start->setToolTip(
        (stop.available ? tr("开始点击；在任何窗口中按 %1 停止").arg(stop.key) : tr("开始点击")) +
        notAvailable);
    buttons.stop->setToolTip((stop.available
                                  ? tr("停止所有点击（%1，在任何窗口中可用）").arg(stop.key)
                                  : tr("停止所有点击")) +
                             notAvailable);
    const HotkeyAvailability capture = find(Hotkey::CapturePointer);
    const QString captureTip = capturePicks
                                   ? tr("添加输入的点；在任何窗口中按 %1 在屏幕上选取一个位置")
                                   : tr("添加输入的点；在任何窗口中按 %1 添加鼠标当前的位置");
    buttons.add->setToolTip((capture.available ? captureTip.arg(capture.key) : tr("添加输入的点")) +
                            notAvailable);
    const HotkeyAvailability record = find(Hotkey::Record);
    buttons.record->setToolTip(
        (record.available ? tr("录制在其他窗口中的点击，连同点击之间的间隔；%1 开始或结束，"
                               "在任何窗口中可用")
                                .arg(record.key)
                          : tr("录制在其他窗口中的点击，连同点击之间的间隔")) +
        notAvailable);
}
