// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>

// The steps of a durable file replace that differ between systems. Each returns 0, or the
// system's code of the failure: errno on POSIX systems, GetLastError() on Windows.

#ifdef _WIN32
using NativePath = std::wstring;
#else
using NativePath = std::string;
#endif

// Writes all of `data` to the open file with this descriptor.
int writeAll(int descriptor, const char *data, std::size_t size);

// Waits until the content of the open file with this descriptor is on the disk.
int syncFile(int descriptor);

// Renames `from` over `to` and waits until the new name, too, is on the disk; only then does a
// crash or a power cut leave `to` with the new content rather than the old one or none.
int replaceDurably(const NativePath &from, const NativePath &to);
