// SPDX-License-Identifier: MIT
#include "peeruser.h"

#include <sys/socket.h>
#include <unistd.h>

UserId currentUser()
{
    return UserId(getuid());
}

bool peerRunsAs(std::intptr_t descriptor, UserId user)
{
    // The kernel's own record of who connected, not anything the peer says of itself.
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return false;
    return UserId(credentials.uid) == user;
}
