// SPDX-License-Identifier: MIT
#include "refusaltext.h"

#include <QCoreApplication>

namespace {

struct RefusalWords
{
    Q_DECLARE_TR_FUNCTIONS(HotkeyRefusal)

public:
    static QString of(const UnavailableHotkey &unavailable);
};

} // namespace

QString refusalText(const UnavailableHotkey &unavailable)
{
    return RefusalWords::of(unavailable);
}

QString RefusalWords::of(const UnavailableHotkey &unavailable)
{
    const QString detail = QString::fromStdString(unavailable.detail);
    const QString desktopShortcut =
        unavailable.key == Hotkey::StopRuns
            ? tr("；可在桌面的键盘设置中添加运行 `clicker --stop` 的快捷键代替")
            : tr("；可在桌面的键盘设置中添加运行 `clicker --capture` 的快捷键代替");
    switch (unavailable.why) {
    case HotkeyRefusal::TakenByAnotherProgram:
        return tr("已被另一个程序占用");
    case HotkeyRefusal::TakenByThisProgram:
        return tr("已被本程序的另一个窗口占用");
    case HotkeyRefusal::NotAHotkeyKey:
        return tr("热键不能用这个键");
    case HotkeyRefusal::NotOnThisKeyboard:
        return tr("此键盘上没有这个键");
    case HotkeyRefusal::SystemRefused:
        return tr("系统拒绝了：%1").arg(detail);
    case HotkeyRefusal::NoDisplay:
        return tr("没有 X11 显示");
    case HotkeyRefusal::WaitingForDesktop:
        return tr("正在等待桌面的答复");
    case HotkeyRefusal::NotBoundOnWayland:
        return tr("在 Wayland 上未绑定：桌面只绑定“停止”和“取当前位置”");
    case HotkeyRefusal::NotBoundByDesktop:
        return tr("桌面未绑定");
    case HotkeyRefusal::NoKeyInDesktopSettings:
        return tr("桌面的设置中没有为它设置键");
    case HotkeyRefusal::NoSessionBus:
        return tr("没有会话总线") + desktopShortcut;
    case HotkeyRefusal::NoDesktopPortal:
        return tr("会话总线上没有桌面门户") + desktopShortcut;
    case HotkeyRefusal::NoDesktopShortcuts:
        return tr("此桌面不为程序绑定键（其门户没有全局快捷键）") + desktopShortcut;
    case HotkeyRefusal::DesktopFailed:
        return tr("桌面门户失败：%1").arg(detail) + desktopShortcut;
    case HotkeyRefusal::UserDenied:
        return tr("用户没有允许这个键") + desktopShortcut;
    case HotkeyRefusal::DesktopEndedSession:
        return tr("桌面结束了快捷键会话") + desktopShortcut;
    }
    return detail;
}
