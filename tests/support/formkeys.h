// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

#include <functional>

// The window's form as the keyboard goes over it, for tests that drive the real window (on Linux
// or under Wine) with xdotool. `Xdotool` runs xdotool with the arguments given on the window's X
// server and tells whether it succeeded.
namespace FormKeys {

using Xdotool = std::function<bool(const QStringList &arguments)>;

bool press(const Xdotool &xdotool, const QStringList &keys);
// From the x entry field: fills the four fields, presses Add and comes back to the x field.
bool addPoint(const Xdotool &xdotool, const QStringList &fields);
// From the x entry field: presses Start and comes back.
bool pressStart(const Xdotool &xdotool);

} // namespace FormKeys
