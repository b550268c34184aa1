// SPDX-License-Identifier: MIT
#include "playstopkey.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

namespace {

// One line on stderr, in the program's language.
void tell(const char *text, const std::string &key)
{
    // The lookup uses the text with its %1 still in place; the key's name goes in only after
    // translation, or no catalogue entry would match.
    std::fprintf(
        stderr, "%s\n",
        qPrintable(
            QCoreApplication::translate("CommandLine", text).arg(QString::fromStdString(key))));
}

} // namespace

PlayStopKey::PlayStopKey(HotkeyTrigger trigger, std::function<void()> pressed)
    : trigger(std::move(trigger)), pressed(std::move(pressed))
{}

void PlayStopKey::take(bool sayWhyNot)
{
    // Key rounds call this repeatedly: a key already held stays held and is not announced again.
    if (listener || trigger.kind == HotkeyTrigger::Kind::None)
        return;
    std::vector<UnavailableHotkey> unavailable;
    // The callback uses this object from the listener's thread. As the last member, the listener
    // is destroyed first, while `pressed` still exists.
    listener = listenForHotkeys(
        {{Hotkey::StopRuns, trigger}}, [this](Hotkey) { pressed(); }, unavailable);
    if (listener)
        tell(QT_TRANSLATE_NOOP("CommandLine", "clicker：%1 停止这次播放"), trigger.name);
    else if (sayWhyNot && !unavailable.empty())
        std::fprintf(stderr, "Hotkey not available: %s\n", describe(unavailable.front()).c_str());
}

void PlayStopKey::giveToWindow()
{
    // Without a held key there is nothing to hand over, so nothing is printed; after letting go, a
    // later take() can claim the key again.
    if (!listener)
        return;
    listener.reset();
    tell(QT_TRANSLATE_NOOP("CommandLine",
                           "clicker：%1 交给连点器窗口，它连同自己的运行一起停止这次播放"),
         trigger.name);
}
