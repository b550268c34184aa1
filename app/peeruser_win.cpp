// SPDX-License-Identifier: MIT
#include "peeruser.h"

UserId currentUser()
{
    return 0;
}

bool peerRunsAs(std::intptr_t, UserId)
{
    return true; // the pipe admits no other user
}
