// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Whether this session has a desktop to show the window on and send input to; when it has none,
// `why` says so and how to get one.
bool desktopAvailable(std::string &why);
