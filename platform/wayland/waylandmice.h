// SPDX-License-Identifier: MIT
#pragma once

#include <memory>
#include <string>

class Mouse;
class WaylandConnection;

// Clicks through the compositor's virtual pointer; nothing, with the reason in `error`, when the
// compositor offers none.
std::unique_ptr<Mouse> createVirtualPointerMouse(std::unique_ptr<WaylandConnection> connection,
                                                 std::string &error);

// Clicks through XTest on the X server of DISPLAY; `notice` is what the window tells the user
// once about it.
std::unique_ptr<Mouse> createXTestMouse(std::string &error, const std::string &notice = {});
