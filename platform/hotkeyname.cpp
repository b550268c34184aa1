// SPDX-License-Identifier: MIT
#include "platform/hotkeys.h"

const char *hotkeyName(Hotkey key)
{
    return key == Hotkey::CapturePointer ? "F7" : "F8";
}
