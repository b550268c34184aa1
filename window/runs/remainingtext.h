// SPDX-License-Identifier: MIT
#pragma once

#include "run/runoptions.h"

#include <QString>

#include <optional>

// What is left of a run, as the window shows it: "剩余 3 轮", "剩余 1:05", both, or "直到停止"
// for a run without an end; empty when no run is going.
QString remainingText(const std::optional<RunRemaining> &remaining);
