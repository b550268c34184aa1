// SPDX-License-Identifier: MIT
#pragma once

#include "platform/hotkeys.h"

#include <QString>

// Why a hotkey does not work, in the window's language; the system's own words, where it gave
// them, follow as they are.
QString refusalText(const UnavailableHotkey &unavailable);
