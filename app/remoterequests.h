// SPDX-License-Identifier: MIT
#pragma once

#include "commandline.h"

// `clicker --stop`, `--toggle` and `--capture`: sends the request to the program running for this
// user and gives the exit status, 0 once it is done; says why not on stderr.
int askRunningProgram(CommandLine::Action action);
