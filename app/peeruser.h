// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// A user of the system, by number.
using UserId = qint64;

// The user this process runs as.
UserId currentUser();

// Whether the process at the other end of the connected local socket `descriptor` runs as
// `user`. On Windows the named pipe's access list (QLocalServer::UserAccessOption) already admits
// that user alone, and this is always true.
bool peerRunsAs(qintptr descriptor, UserId user);
