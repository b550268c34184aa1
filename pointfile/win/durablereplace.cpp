// SPDX-License-Identifier: MIT
#include "pointfile/durablereplace.h"

#include <algorithm>
#include <io.h>
#include <windows.h>

namespace {

// Writes, syncs and renames with Win32 calls, for which writeAll and syncFile first fetch the
// handle beneath the C runtime's descriptor. That handle still belongs to the descriptor and must
// not be closed here. A descriptor without one is reported as ERROR_INVALID_HANDLE, so that
// callers get system codes throughout and not errno values.
HANDLE fileOf(int descriptor)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

} // namespace

int writeAll(int descriptor, const char *data, std::size_t size)
{
    const HANDLE file = fileOf(descriptor);
    if (file == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    while (size > 0) {
        // WriteFile counts in 32 bits, so at most 1 GiB goes in one call: 2.5 GiB takes at least
        // three.
        const DWORD chunk = DWORD(std::min<std::size_t>(size, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr))
            return int(GetLastError());
        data += written;
        size -= written;
    }
    return 0;
}

int syncFile(int descriptor)
{
    const HANDLE file = fileOf(descriptor);
    if (file == INVALID_HANDLE_VALUE)
        return ERROR_INVALID_HANDLE;
    return FlushFileBuffers(file) ? 0 : int(GetLastError());
}

int replaceDurably(const NativePath &from, const NativePath &to)
{
    // Write-through: the move is on the disk when the call returns.
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : int(GetLastError());
}
