// SPDX-License-Identifier: MIT
#pragma once

#include "commandline.h"

class CommandServer;

// `clicker --stop` and `clicker --capture`: sends the request to the program running for this
// user and gives the exit status, 0 once it is done; says why not on stderr.
int askRunningProgram(CommandLine::Action action);

// Makes `server`, with its requests set up, answer this user's `clicker --stop` and
// `clicker --capture`; says on stderr when it cannot or another program already does.
void answerRunningRequests(CommandServer &server);
