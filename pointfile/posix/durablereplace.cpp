// SPDX-License-Identifier: MIT
#include "pointfile/durablereplace.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// Pushes bytes through raw descriptors and swaps a finished file into place, handing back 0 or the
// errno of the first step that failed. The new file has to be written and passed to syncFile
// before replaceDurably, which syncs the directory but not the content.
int writeAll(int descriptor, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0) {
            // A signal came before any byte was written, so the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= std::size_t(written);
    }
    return 0;
}

int syncFile(int descriptor)
{
    return ::fsync(descriptor) == 0 ? 0 : errno;
}

int replaceDurably(const NativePath &from, const NativePath &to)
{
    if (std::rename(from.c_str(), to.c_str()) != 0)
        return errno;
    // The rename is an entry in the directory: it lasts once the directory is on the disk.
    const std::string::size_type slash = to.rfind('/');
    // "/a/b.txt" gives "/a"; "/b.txt" has its slash at 0 and keeps that one character, "/"; a bare
    // "b.txt" gives ".".
    const std::string directory =
        slash == std::string::npos ? std::string(".") : to.substr(0, slash ? slash : 1);
    const int descriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int result = syncFile(descriptor);
    ::close(descriptor);
    return result;
}
