// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// A user of the system, by number.
using UserId = std::int64_t;

// The user this process runs as.
UserId currentUser();

// Whether the process at the other end of the connected local socket `descriptor` runs as
// `user`. On Windows the named pipe's access list (QLocalServer::UserAccessOption) already admits
// that user alone, and this is always true.
bool peerRunsAs(std::intptr_t descriptor, UserId user);
