// SPDX-License-Identifier: MIT
#include "waylandsession.h"

#include <cstdlib>

namespace {

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    // An unset variable becomes an empty string, since std::string cannot be built from null;
    // isWaylandSession() thus treats unset and empty alike.
    return value ? value : "";
}

} // namespace

bool isWaylandSession(const std::string &waylandDisplay, const std::string &sessionType)
{
    return !waylandDisplay.empty() || sessionType == "wayland";
}

bool isWaylandSession()
{
    return isWaylandSession(environment("WAYLAND_DISPLAY"), environment("XDG_SESSION_TYPE"));
}
