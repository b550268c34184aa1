// SPDX-License-Identifier: MIT
#include "hotkeybinder.h"

#include "keybindings.h"

#include <QSettings>

#include <algorithm>

HotkeyBinder::HotkeyBinder(HotkeyListening listening, QObject *parent)
    : QObject(parent), listening(std::move(listening))
{
    listen(savedHotkeyBindings(QSettings()));
}

HotkeyBinder::~HotkeyBinder() = default;

QString HotkeyBinder::rebind(Hotkey key, const HotkeyTrigger &trigger)
{
    if (trigger.kind != HotkeyTrigger::Kind::None) {
        for (const auto &[other, otherTrigger] : current) {
            if (other != key && otherTrigger == trigger)
                return tr("已用于“%1”").arg(hotkeyAction(other));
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

void HotkeyBinder::retakeUnavailable()
{
    if (!refusals.empty())
        listen(current);
}

void HotkeyBinder::listen(const HotkeyBindings &bindings)
{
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
    emit changed();
}

QString HotkeyBinder::whyUnavailable(Hotkey key) const
{
    const auto refusal =
        std::find_if(refusals.begin(), refusals.end(), [key](const UnavailableHotkey &unavailable) {
            return unavailable.key == key;
        });
    return refusal == refusals.end() ? QString() : QString::fromStdString(refusal->why);
}
