// SPDX-License-Identifier: MIT
#include "pointfile/ownfile.h"

#include <QFile>
#include <QFileInfo>

#include <aclapi.h>
#include <io.h>
#include <windows.h>

#include <fcntl.h>
#include <vector>

namespace {

// Whether the owner of the open file is the user this process runs as.
bool ownedByThisUser(HANDLE file)
{
    // This will point into the security descriptor, which therefore is freed only after the
    // comparison.
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                        nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    // Stays false when the token cannot be opened or read, so a failed check counts as not owned.
    bool same = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        // Asks for the size alone: the call fails for want of a buffer but sets the size needed.
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        // A byte buffer rather than a TOKEN_USER, as the SID that its pointer leads to is stored
        // behind the structure.
        std::vector<char> user(size);
        if (size && GetTokenInformation(token, TokenUser, user.data(), size, &size))
            same = EqualSid(reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid, owner);
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return same;
}

} // namespace

OwnFile readOwnFile(const QString &path)
{
    OwnFile file;
    // The reparse point itself, were it a link, rather than where it leads.
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), GENERIC_READ | READ_CONTROL,
                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // A missing folder on the way counts as a missing file.
        file.found = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND
                         ? OwnFile::Found::Missing
                         : OwnFile::Found::Unreadable;
        file.error = qt_error_string(int(code));
        return file;
    }
    // The handle shares reading only, so until it is closed nobody else can open the file to write
    // or delete it. The checks below ask the handle, not the path, and so concern the very file
    // that is read.
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!GetFileInformationByHandle(handle, &information)) {
        file.found = OwnFile::Found::Unreadable;
        file.error = qt_error_string(int(GetLastError()));
        CloseHandle(handle);
        return file;
    }
    // A link was opened as itself, so its reparse attribute shows here and it is turned down
    // without being followed.
    const DWORD notPlain = FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY;
    if ((information.dwFileAttributes & notPlain) || GetFileType(handle) != FILE_TYPE_DISK ||
        !ownedByThisUser(handle)) {
        file.found = OwnFile::Found::NotOwn;
        CloseHandle(handle);
        return file;
    }
    // On success the descriptor owns the handle, and _close alone must end both; on failure the
    // handle is still ours to close.
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (descriptor < 0) {
        CloseHandle(handle);
        file.found = OwnFile::Found::Unreadable;
        file.error = qt_error_string(int(GetLastError()));
        return file;
    }
    {
        // The inner block ends this object before the descriptor it reads from is closed;
        // DontCloseHandle keeps it from closing that itself.
        QFile opened;
        if (opened.open(descriptor, QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
            file.content = opened.readAll();
        // Covers a failed open as well as a failed read, after which content may hold only a part.
        if (opened.error() != QFileDevice::NoError) {
            file.found = OwnFile::Found::Unreadable;
            file.error = opened.errorString();
        } else {
            file.found = OwnFile::Found::Own;
            file.permissions = QFileInfo(path).permissions();
        }
    }
    _close(descriptor); // closes the handle too
    return file;
}
