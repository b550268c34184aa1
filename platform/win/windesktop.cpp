// SPDX-License-Identifier: MIT
#include "platform/desktop.h"

bool desktopAvailable(std::string &)
{
    return true; // a Windows session always has its desktop
}
