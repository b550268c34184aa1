// SPDX-License-Identifier: MIT
#include "parentconsole.h"

#include <windows.h>

#include <cstdio>

namespace {

bool handedOver(DWORD stream)
{
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

} // namespace

void useParentConsole()
{
    const bool output = handedOver(STD_OUTPUT_HANDLE), errors = handedOver(STD_ERROR_HANDLE);
    if ((output && errors) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // Redirected streams stay where they were sent: `clicker --help > help.txt`.
    if (!output)
        std::freopen("CONOUT$", "w", stdout);
    if (!errors)
        std::freopen("CONOUT$", "w", stderr);
}
