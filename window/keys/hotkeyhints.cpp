// SPDX-License-Identifier: MIT
#include "hotkeyhints.h"

#include <QAbstractButton>
#include <QStringList>

// Writes the tooltips of the four buttons, asking workingKey() for each key a tip could name; an
// empty answer selects the wording without a key. The reasons for keys that do not work are
// gathered once and end each tip.
void HotkeyHints::show(const HotkeyButtons &buttons, const QList<HotkeyAvailability> &hotkeys,
                       bool capturePicks)
{
    QStringList reasons;
    for (const HotkeyAvailability &hotkey : hotkeys) {
        // Tests the reason, not `available`: a hotkey the user has bound to nothing is unavailable
        // without a reason and is not listed.
        if (!hotkey.whyNot.isEmpty())
            reasons.append(hotkey.key + QLatin1String(": ") + hotkey.whyNot);
    }
    const QString notAvailable =
        reasons.isEmpty() ? QString() : tr("\n不可用的热键：") + reasons.join(tr("；"));

    const QString stop = workingKey(hotkeys, Hotkey::StopRuns);
    const QString startStop = workingKey(hotkeys, Hotkey::StartStop);
    // The reasons are joined on after arg() has run, so a "%1" inside a reason would stay as it
    // is.
    buttons.start->setToolTip(
        (stop.isEmpty() ? tr("开始点击") : tr("开始点击；在任何窗口中按 %1 停止").arg(stop)) +
        (startStop.isEmpty() ? QString() : tr("；%1 开始或停止").arg(startStop)) + notAvailable);
    buttons.stop->setToolTip((stop.isEmpty()
                                  ? tr("停止所有点击")
                                  : tr("停止所有点击（%1，在任何窗口中可用）").arg(stop)) +
                             notAvailable);
    const QString capture = workingKey(hotkeys, Hotkey::CapturePointer);
    // Still holds its %1, which is filled in below only if the capture key works.
    const QString captureTip = capturePicks
                                   ? tr("添加输入的点；在任何窗口中按 %1 在屏幕上选取一个位置")
                                   : tr("添加输入的点；在任何窗口中按 %1 添加鼠标当前的位置");
    buttons.add->setToolTip((capture.isEmpty() ? tr("添加输入的点") : captureTip.arg(capture)) +
                            notAvailable);
    const QString record = workingKey(hotkeys, Hotkey::Record);
    buttons.record->setToolTip(
        (record.isEmpty() ? tr("录制在其他窗口中的点击，连同点击之间的间隔")
                          : tr("录制在其他窗口中的点击，连同点击之间的间隔；%1 开始或结束，"
                               "在任何窗口中可用")
                                .arg(record)) +
        notAvailable);
}
