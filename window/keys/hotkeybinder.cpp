// SPDX-License-Identifier: MIT
#include "hotkeybinder.h"

#include "keybindings.h"
#include "refusaltext.h"

#include <QSettings>

#include <algorithm>

HotkeyBinder::HotkeyBinder(HotkeyListening listening, std::function<bool()> anotherWindowRuns,
                           QObject *parent)
    : QObject(parent), listening(std::move(listening)),
      anotherWindowRuns(std::move(anotherWindowRuns))
{
    listen(savedHotkeyBindings(QSettings()));
}

HotkeyBinder::~HotkeyBinder() = default;

QString HotkeyBinder::rebind(Hotkey key, const HotkeyTrigger &trigger)
{
    if (trigger.kind != HotkeyTrigger::Kind::None) {
        for (const auto &[other, otherTrigger] : current) {
            if (other != key && otherTrigger == trigger) {
                takeAgain();
                return tr("已用于“%1”").arg(hotkeyAction(other));
            }
        }
    }
    const HotkeyBindings before = current;
    HotkeyBindings after = current;
    after[key] = trigger;
    listen(after);
    const QString refusal = whyUnavailable(key);
    if (!refusal.isEmpty()) {
        listen(before);
        return refusal;
    }
    QSettings settings;
    saveHotkeyBinding(settings, key, trigger);
    return {};
}

void HotkeyBinder::letGo()
{
    lettingGo = true;
    listener.reset();
}

void HotkeyBinder::takeAgain()
{
    if (lettingGo)
        listen(current);
}

void HotkeyBinder::listen(const HotkeyBindings &bindings)
{
    lettingGo = false;
    // The keys held now are let go first: the new listener may take some of them again.
    listener.reset();
    current = bindings;
    refusals.clear();
    listener = listening(
        bindings,
        [this](Hotkey key) {
            QMetaObject::invokeMethod(
                this, [this, key] { emit pressed(key); }, Qt::QueuedConnection);
        },
        refusals);
    if (anotherWindowRuns && anotherWindowRuns()) {
        for (UnavailableHotkey &refusal : refusals) {
            if (refusal.why == HotkeyRefusal::TakenByAnotherProgram)
                refusal.why = HotkeyRefusal::TakenByThisProgram;
        }
    }
    emit changed();
}

QString HotkeyBinder::whyUnavailable(Hotkey key) const
{
    const auto refusal =
        std::find_if(refusals.begin(), refusals.end(), [key](const UnavailableHotkey &unavailable) {
            return unavailable.key == key;
        });
    return refusal == refusals.end() ? QString() : refusalText(*refusal);
}
