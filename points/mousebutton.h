// SPDX-License-Identifier: MIT
#pragma once

enum class MouseButton { Left, Right, Middle };

// Every button, in the order the window offers them, with the name the command line takes.
struct MouseButtonName
{
    MouseButton button;
    const char *name;
};
inline constexpr MouseButtonName mouseButtons[] = {
    {MouseButton::Left, "left"}, {MouseButton::Right, "right"}, {MouseButton::Middle, "middle"}};
