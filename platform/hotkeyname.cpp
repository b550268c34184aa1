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
