// SPDX-License-Identifier: MIT
#pragma once

#include <QFileDevice>
#include <QString>

#include <functional>
#include <optional>

// Writes what `fill` puts into the device it is given to a new file beside `path`, makes it
// durable, renames it over `path` and makes the rename durable too, so that readers see either
// the old content or the whole new one, also after a crash. A symbolic link at `path` is
// replaced, never written through. `fill` returns false when it fails, with the reason in its
// `error`. On failure `error` says why, and `path` is untouched, except when only the last step
// failed: then it holds the new content, which may not survive a power cut. The file gets
// `permissions`; without them a replaced file keeps its own, and a new one is rw-r--r--.
bool writeAtomically(const QString &path,
                     const std::function<bool(QIODevice &device, QString *error)> &fill,
                     QString *error,
                     std::optional<QFileDevice::Permissions> permissions = std::nullopt);
