// SPDX-License-Identifier: MIT
#include "platform/terminationsignals.h"

void quitOnTerminationSignals(void (*)())
{
    // Windows sends no such signals: a logout reaches the toolkit as window messages.
}
