// SPDX-License-Identifier: MIT
#pragma once

#include "commandline.h"

#include <QString>

#include <functional>
#include <memory>

class CommandServer;

// `clicker --stop`, `--toggle` and `--capture`: sends the request to the program running for this
// user and gives the exit status, 0 once it is done; says why not on stderr.
int askRunningProgram(CommandLine::Action action);

// Answers this user's `clicker --stop`, `--toggle` and `--capture` for as long as it lives, on the
// thread that makes it; says on stderr when it cannot, or when another program already does.
class RunningRequests
{
public:
    // `capture` gives an empty text once picking has begun, or why it cannot begin.
    RunningRequests(std::function<void()> stop, std::function<QString()> capture,
                    std::function<void()> toggle);
    ~RunningRequests();

    // Whether another clicker answers the requests, in this one's place.
    bool anotherAnswers() const { return takenByAnother; }

    RunningRequests(const RunningRequests &) = delete;
    RunningRequests &operator=(const RunningRequests &) = delete;

private:
    std::unique_ptr<CommandServer> server;
    bool takenByAnother = false;
};
