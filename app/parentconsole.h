// SPDX-License-Identifier: MIT
#pragma once

// A Windows program with windows has no console of its own: what it prints goes nowhere unless
// the standard streams were handed to it (a pipe, a file). Where they were not, this points them
// at the console of the program that started this one (cmd.exe, PowerShell), if there is one;
// started from Explorer there is none, and no console window appears.
void useParentConsole();
