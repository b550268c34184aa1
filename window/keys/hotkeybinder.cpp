// SPDX-License-Identifier: MIT
#include "hotkeybinder.h"

#include "keybindings.h"
#include "refusaltext.h"

#include <QSettings>

#include <algorithm>

// Holds the current bindings and the listener that takes them from the system, and replaces both
// together in listen(), which also collects the refusals. Presses come back through pressHandler()
// as the signal pressed(). When the desktop binds the keys, listen() is not used: desktopTold()
// stores each answer, and rebind(), letGo() and retakeUnavailable() leave the listener alone.
HotkeyBinder::HotkeyBinder(HotkeyListening listening, std::function<bool()> anotherWindowRuns,
                           QObject *parent)
    : QObject(parent), listening(std::move(listening)),
      anotherWindowRuns(std::move(anotherWindowRuns))
{
    // changed() is emitted here before anyone can connect to it, so an owner reads the first state
    // from keyNames() and unavailable().
    listen(savedHotkeyBindings(QSettings()));
}

HotkeyBinder::HotkeyBinder(DesktopShortcutListening listening, QObject *parent)
    : QObject(parent), desktopAnswered(false)
{
    current = savedHotkeyBindings(QSettings());
    listener = listening(current, pressHandler(),
                         [this](const DesktopShortcuts &shortcuts) { desktopTold(shortcuts); });
}

HotkeyBinder::~HotkeyBinder() = default;

void HotkeyBinder::desktopTold(const DesktopShortcuts &shortcuts)
{
    refusals = shortcuts.unavailable;
    // Added on each answer, since the assignment above has replaced the whole list.
    for (const Hotkey key : {Hotkey::Record, Hotkey::StartStop})
        refusals.push_back({key, HotkeyRefusal::NotBoundOnWayland});
    desktopNames = shortcuts.triggers;
    desktopAnswered = shortcuts.answered;
    emit changed();
    if (shortcuts.answered)
        emit desktopHasAnswered();
}

std::map<Hotkey, std::string> HotkeyBinder::keyNames() const
{
    if (desktopBinds())
        return desktopNames;
    std::map<Hotkey, std::string> names;
    // A trigger of nothing has a visible name too, so it is turned into the empty text that
    // hotkeyAvailability() takes as bound to nothing. Leaving the hotkey out would show it under
    // its default name.
    for (const auto &[key, trigger] : current)
        names[key] = trigger.kind == HotkeyTrigger::Kind::None ? std::string() : trigger.name;
    return names;
}

std::function<void(Hotkey)> HotkeyBinder::pressHandler()
{
    return [this](Hotkey key) {
        // Queued, so the listener's thread only posts the press and the signal runs in this
        // object's thread.
        QMetaObject::invokeMethod(
            this, [this, key] { emit pressed(key); }, Qt::QueuedConnection);
    };
}

QString HotkeyBinder::rebind(Hotkey key, const HotkeyTrigger &trigger)
{
    if (desktopBinds())
        return tr("此桌面在它的设置中绑定键");
    // Two hotkeys may both be bound to nothing, so only real triggers are compared.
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
    // Only trying shows whether the system gives the trigger. On a refusal the old bindings are
    // listened for again, and the settings are written only after success.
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
    if (desktopBinds())
        return;
    lettingGo = true;
    listener.reset();
}

void HotkeyBinder::takeAgain()
{
    if (lettingGo)
        listen(current);
}

void HotkeyBinder::retakeUnavailable()
{
    // While the keys are let go, listening again would take them from the field that waits for
    // one.
    if (!desktopBinds() && !lettingGo && !refusals.empty())
        listen(current);
}

void HotkeyBinder::listen(const HotkeyBindings &bindings)
{
    lettingGo = false;
    // The keys held now are let go first: the new listener may take some of them again.
    listener.reset();
    current = bindings;
    refusals.clear();
    listener = listening(bindings, pressHandler(), refusals);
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
