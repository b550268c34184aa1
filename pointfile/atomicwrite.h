#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a new file beside `path` through `fill`, makes it durable and then renames it over
// `path`, so that readers see either the old content or the whole new one. A symbolic link at
// `path` is replaced, never written through. On failure (`fill` returned false, or any step
// failed) `path` is untouched and `error` says why.
bool writeAtomically(const QString &path, const std::function<bool(QIODevice &)> &fill,
                     QString *error);
