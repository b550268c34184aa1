// SPDX-License-Identifier: MIT
#include "keybindings.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// Converts hotkey triggers between three forms: the toolkit's key codes, HotkeyTrigger, and the
// text kept in the settings. A key press goes through pressedKeyTrigger() to keyTrigger(), and is
// saved by way of triggerText(); triggerFromText() leads back when the settings are read. The
// modifier table serves both directions, so a modifier missing from it is lost on the way in and
// on the way out. Names for display are made from the other fields, never read back.
struct ModifierBit
{
    Qt::KeyboardModifier toolkit;
    HotkeyModifier hotkey;
};

constexpr ModifierBit modifierBits[] = {{Qt::ShiftModifier, ShiftModifier},
                                        {Qt::ControlModifier, ControlModifier},
                                        {Qt::AltModifier, AltModifier},
                                        {Qt::MetaModifier, MetaModifier},
                                        {Qt::KeypadModifier, KeypadModifier}};

// Both written to and matched against the settings: with another text here, side buttons saved
// earlier would no longer be recognised.
const QLatin1String backButtonText("mouse:back");
const QLatin1String forwardButtonText("mouse:forward");

const char *settingsKey(Hotkey key)
{
    switch (key) {
    case Hotkey::CapturePointer:
        return "keys/capture";
    case Hotkey::StopRuns:
        return "keys/stop";
    case Hotkey::Record:
        return "keys/record";
    case Hotkey::StartStop:
        return "keys/startStop";
    }
    return "keys/unknown";
}

// Needs a sequence that is not empty; keyTrigger() checks that first. Qt 6 returns a key
// combination object where Qt 5 returns an int.
int firstCombination(const QKeySequence &sequence)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return sequence[0].toCombined();
#else
    return sequence[0];
#endif
}

} // namespace

HotkeyTrigger keyTrigger(const QKeySequence &sequence)
{
    HotkeyTrigger trigger;
    if (sequence.isEmpty())
        return trigger;
    const int combination = firstCombination(sequence);
    trigger.kind = HotkeyTrigger::Kind::Key;
    // The toolkit packs modifiers into the high bits of the key code. Ctrl+Shift+F9 is 0x07000038:
    // without the modifier bits 0x01000038 remains, which is F9, and the loop carries over Shift
    // and Control.
    trigger.key = combination & ~int(Qt::KeyboardModifierMask);
    for (const ModifierBit &bit : modifierBits) {
        if (combination & bit.toolkit)
            trigger.modifiers |= bit.hotkey;
    }
    // Comes last because triggerName() reads the kind, key and modifiers set above.
    trigger.name = triggerName(trigger).toStdString();
    return trigger;
}

HotkeyTrigger pressedKeyTrigger(int key, Qt::KeyboardModifiers modifiers, const QString &text)
{
    // The ranges rely on the order of Qt's key codes: Shift to NumLock also takes in Control,
    // Meta, Alt and CapsLock.
    const bool modifierAlone =
        (key >= Qt::Key_Shift && key <= Qt::Key_NumLock) || key == Qt::Key_Super_L ||
        key == Qt::Key_Super_R || key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R ||
        (key >= Qt::Key_AltGr && key <= Qt::Key_Mode_switch) || key == Qt::Key_unknown || key == 0;
    if (modifierAlone)
        return {};
    // Shift+1 comes as "!" with Shift held: the character has the Shift in it, as the toolkit's
    // own key editor counts it.
    const bool shiftTypesTheCharacter = !text.isEmpty() && text.at(0).isPrint() &&
                                        !text.at(0).isLetterOrNumber() && !text.at(0).isSpace();
    // Letters and digits keep their Shift, so Shift+A stays Shift+A.
    if (shiftTypesTheCharacter)
        modifiers &= ~Qt::ShiftModifier;
    // The modifiers still include the keypad's, which keeps a keypad 1 apart from the 1 of the
    // main row.
    return keyTrigger(QKeySequence(key | int(modifiers)));
}

HotkeyTrigger sideButtonTrigger(int button)
{
    HotkeyTrigger trigger;
    trigger.kind = HotkeyTrigger::Kind::SideButton;
    trigger.sideButton = button;
    trigger.name = triggerName(trigger).toStdString();
    return trigger;
}

QKeySequence triggerSequence(const HotkeyTrigger &trigger)
{
    if (trigger.kind != HotkeyTrigger::Kind::Key)
        return {};
    int combination = trigger.key;
    for (const ModifierBit &bit : modifierBits) {
        if (trigger.modifiers & bit.hotkey)
            combination |= bit.toolkit;
    }
    return QKeySequence(combination);
}

QString triggerName(const HotkeyTrigger &trigger)
{
    switch (trigger.kind) {
    case HotkeyTrigger::Kind::None:
        return QCoreApplication::translate("KeyBindings", "无");
    case HotkeyTrigger::Kind::Key:
        return triggerSequence(trigger).toString(QKeySequence::NativeText);
    case HotkeyTrigger::Kind::SideButton:
        return trigger.sideButton == 1 ? QCoreApplication::translate("KeyBindings", "鼠标后退键")
                                       : QCoreApplication::translate("KeyBindings", "鼠标前进键");
    }
    return {};
}

QString triggerText(const HotkeyTrigger &trigger)
{
    switch (trigger.kind) {
    case HotkeyTrigger::Kind::None:
        return {};
    case HotkeyTrigger::Kind::Key:
        // The portable form does not depend on the language or platform, unlike the native one
        // that triggerName() shows.
        return triggerSequence(trigger).toString(QKeySequence::PortableText);
    case HotkeyTrigger::Kind::SideButton:
        return trigger.sideButton == 1 ? backButtonText : forwardButtonText;
    }
    return {};
}

std::optional<HotkeyTrigger> triggerFromText(const QString &text)
{
    if (text.isEmpty())
        return HotkeyTrigger();
    if (text == backButtonText)
        return sideButtonTrigger(1);
    if (text == forwardButtonText)
        return sideButtonTrigger(2);
    // A hotkey is a single key, so a sequence of two such as "Ctrl+K, Ctrl+C" is turned down
    // below, as is a key that systemKeyOf() has no answer for.
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // A text that is no key comes back as an empty sequence or as Qt::Key_unknown.
    if (sequence.count() != 1 || !systemKeyOf(keyTrigger(sequence)))
        return std::nullopt;
    return keyTrigger(sequence);
}

HotkeyBindings savedHotkeyBindings(const QSettings &settings)
{
    HotkeyBindings bindings = defaultHotkeyBindings();
    for (auto &[key, trigger] : bindings) {
        // A missing entry yields the default's own text. An entry that is there but empty yields a
        // trigger of nothing, so a hotkey the user has unbound stays unbound; only an unusable
        // text falls back to the default.
        const std::optional<HotkeyTrigger> saved =
            triggerFromText(settings.value(settingsKey(key), triggerText(trigger)).toString());
        trigger = saved ? *saved : trigger;
        // Done for defaults too, so that each name is in the window's language.
        trigger.name = triggerName(trigger).toStdString();
    }
    return bindings;
}

void saveHotkeyBinding(QSettings &settings, Hotkey key, const HotkeyTrigger &trigger)
{
    // Binding to nothing stores an empty text instead of removing the entry, which would bring the
    // default back.
    settings.setValue(settingsKey(key), triggerText(trigger));
}

QString hotkeyAction(Hotkey key)
{
    switch (key) {
    case Hotkey::StartStop:
        return QCoreApplication::translate("KeyBindings", "开始/停止");
    case Hotkey::StopRuns:
        return QCoreApplication::translate("KeyBindings", "停止");
    case Hotkey::CapturePointer:
        return QCoreApplication::translate("KeyBindings", "取当前位置");
    case Hotkey::Record:
        return QCoreApplication::translate("KeyBindings", "录制");
    }
    return {};
}
