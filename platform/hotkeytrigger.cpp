// SPDX-License-Identifier: MIT
#include "platform/hotkeys.h"

namespace {

// The toolkit's key numbers (Qt::Key), written out: the Windows backend builds without it.
constexpr int toolkitEscape = 0x01000000;
constexpr int toolkitF1 = 0x01000030;
constexpr int toolkitF35 = 0x01000052;

struct NamedKey
{
    int toolkitKey;
    SystemKey key;
};

// The keypad's keys, which the toolkit numbers as the main keyboard's, with the keypad modifier.
// Windows has no virtual key of its own for the keypad's Enter, nor for its keys with Num Lock
// off: those would be the main keyboard's too, so they are none there.
constexpr NamedKey keypadKeys[] = {
    {'0', {0xffb0, 0x60}},     {'1', {0xffb1, 0x61}},     {'2', {0xffb2, 0x62}},
    {'3', {0xffb3, 0x63}},     {'4', {0xffb4, 0x64}},     {'5', {0xffb5, 0x65}},
    {'6', {0xffb6, 0x66}},     {'7', {0xffb7, 0x67}},     {'8', {0xffb8, 0x68}},
    {'9', {0xffb9, 0x69}},     {'*', {0xffaa, 0x6a}},     {'+', {0xffab, 0x6b}},
    {',', {0xffac, 0x6c}},     {'-', {0xffad, 0x6d}},     {'.', {0xffae, 0x6e}},
    {'/', {0xffaf, 0x6f}},     {0x01000005, {0xff8d, 0}}, // Enter
    {0x01000010, {0xff95, 0}}, {0x01000012, {0xff96, 0}}, // Home, Left
    {0x01000013, {0xff97, 0}}, {0x01000014, {0xff98, 0}}, // Up, Right
    {0x01000015, {0xff99, 0}}, {0x01000016, {0xff9a, 0}}, // Down, PageUp
    {0x01000017, {0xff9b, 0}}, {0x01000011, {0xff9c, 0}}, // PageDown, End
    {0x0100000b, {0xff9d, 0}}, {0x01000006, {0xff9e, 0}}, // Clear (Begin), Insert
    {0x01000007, {0xff9f, 0}},                            // Delete
};

// Keys off the character keys, with their X11 keysyms and Windows virtual keys.
constexpr NamedKey specialKeys[] = {
    {toolkitEscape, {0xff1b, 0x1b}}, {0x01000001, {0xff09, 0x09}}, // Escape, Tab
    {0x01000003, {0xff08, 0x08}},    {0x01000004, {0xff0d, 0x0d}}, // Backspace, Return
    {0x01000005, {0xff8d, 0x0d}},    {0x01000006, {0xff63, 0x2d}}, // Enter, Insert
    {0x01000007, {0xffff, 0x2e}},    {0x01000008, {0xff13, 0x13}}, // Delete, Pause
    {0x01000009, {0xff61, 0x2c}},    {0x01000010, {0xff50, 0x24}}, // Print, Home
    {0x01000011, {0xff57, 0x23}},    {0x01000012, {0xff51, 0x25}}, // End, Left
    {0x01000013, {0xff52, 0x26}},    {0x01000014, {0xff53, 0x27}}, // Up, Right
    {0x01000015, {0xff54, 0x28}},    {0x01000016, {0xff55, 0x21}}, // Down, PageUp
    {0x01000017, {0xff56, 0x22}},    {0x01000026, {0xff14, 0x91}}, // PageDown, ScrollLock
    {0x01000055, {0xff67, 0x5d}},                                  // Menu
};

} // namespace

bool operator==(const HotkeyTrigger &a, const HotkeyTrigger &b)
{
    if (a.kind != b.kind)
        return false;
    switch (a.kind) {
    case HotkeyTrigger::Kind::None:
        return true;
    case HotkeyTrigger::Kind::Key:
        return a.key == b.key && a.modifiers == b.modifiers;
    case HotkeyTrigger::Kind::SideButton:
        return a.sideButton == b.sideButton;
    }
    return false;
}

HotkeyBindings defaultHotkeyBindings()
{
    HotkeyBindings bindings;
    for (const auto &[hotkey, functionKey] :
         {std::pair{Hotkey::Record, 6}, std::pair{Hotkey::CapturePointer, 7},
          std::pair{Hotkey::StopRuns, 8}, std::pair{Hotkey::StartStop, 9}}) {
        HotkeyTrigger &trigger = bindings[hotkey];
        trigger.kind = HotkeyTrigger::Kind::Key;
        trigger.key = toolkitF1 + functionKey - 1;
        trigger.name = hotkeyName(hotkey);
    }
    return bindings;
}

std::optional<SystemKey> systemKeyOf(int toolkitKey, bool keypad)
{
    if (keypad) {
        for (const NamedKey &named : keypadKeys) {
            if (named.toolkitKey == toolkitKey)
                return named.key;
        }
        return std::nullopt; // never the main keyboard's key of the same name
    }
    // F1 to F24 have virtual keys; the X11 keysyms of F1 to F35 follow each other.
    if (toolkitKey >= toolkitF1 && toolkitKey <= toolkitF35) {
        const unsigned number = unsigned(toolkitKey - toolkitF1);
        return SystemKey{0xffbeu + number, number < 24 ? 0x70u + number : 0u};
    }
    // Letters and digits are their own virtual keys; keysyms of printable Latin-1 characters
    // are the characters (the toolkit numbers letters as capitals, keyboards map small ones).
    if (toolkitKey >= 'A' && toolkitKey <= 'Z')
        return SystemKey{unsigned(toolkitKey - 'A' + 'a'), unsigned(toolkitKey)};
    if ((toolkitKey >= '0' && toolkitKey <= '9') || toolkitKey == ' ')
        return SystemKey{unsigned(toolkitKey), unsigned(toolkitKey)};
    if (toolkitKey > ' ' && toolkitKey <= 0xff)
        return SystemKey{unsigned(toolkitKey), 0};
    for (const NamedKey &named : specialKeys) {
        if (named.toolkitKey == toolkitKey)
            return named.key;
    }
    return std::nullopt;
}
