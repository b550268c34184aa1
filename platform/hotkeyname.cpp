// SPDX-License-Identifier: MIT
#include "platform/hotkeys.h"

const char *hotkeyName(Hotkey key)
{
    switch (key) {
    case Hotkey::CapturePointer:
        return "F7";
    case Hotkey::StopRuns:
        return "F8";
    case Hotkey::Record:
        return "F6";
    case Hotkey::StartStop:
        return "F9";
    }
    return "?";
}

bool operator==(const UnavailableHotkey &a, const UnavailableHotkey &b)
{
    return a.key == b.key && a.why == b.why;
}

std::string describe(const UnavailableHotkey &unavailable)
{
    return std::string(hotkeyName(unavailable.key)) + ": " + unavailable.why;
}
