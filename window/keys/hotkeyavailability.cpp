// SPDX-License-Identifier: MIT
#include "hotkeyavailability.h"

#include "refusaltext.h"

#include <algorithm>

// Merges the names the keys are bound under with the system's refusals into one entry per hotkey,
// and looks up in such a list which key works. A refusal outranks a name: a hotkey with both keeps
// its name but is not available.
QList<HotkeyAvailability> hotkeyAvailability(const std::vector<UnavailableHotkey> &unavailable,
                                             const std::map<Hotkey, std::string> &keys)
{
    QList<HotkeyAvailability> hotkeys;
    // This order is also the order in which HotkeyHints lists the reasons.
    for (const Hotkey action :
         {Hotkey::CapturePointer, Hotkey::StopRuns, Hotkey::Record, Hotkey::StartStop}) {
        HotkeyAvailability hotkey{action, true, QLatin1String(hotkeyName(action)), {}};
        if (const auto named = keys.find(action); named != keys.end())
            hotkey.key = QString::fromStdString(named->second);
        // An empty name from `keys` makes the hotkey unavailable with no `whyNot`, unless a
        // refusal below adds one.
        hotkey.available = !hotkey.key.isEmpty();
        const auto reason = std::find_if(
            unavailable.begin(), unavailable.end(),
            [action](const UnavailableHotkey &candidate) { return candidate.key == action; });
        if (reason != unavailable.end()) {
            hotkey.available = false;
            hotkey.whyNot = refusalText(*reason);
        }
        hotkeys.append(hotkey);
    }
    return hotkeys;
}

QString workingKey(const QList<HotkeyAvailability> &hotkeys, Hotkey action)
{
    const auto found =
        std::find_if(hotkeys.begin(), hotkeys.end(), [action](const HotkeyAvailability &hotkey) {
            return hotkey.action == action;
        });
    if (found == hotkeys.end())
        return QLatin1String(hotkeyName(action));
    return found->available ? found->key : QString();
}
