/*
 * Opens a phone file by passing its host path to the desktop's opener, after a chain of checks
 * that stops at the first failure. Verb and parameters come first, then existence and path
 * mapping, then the file's mode, name and first bytes. From the verb check on, each outcome is
 * told twice, as the last error and as a shell code in hInstApp.
 */
#include "platform/shell/ShellExecute.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/detail/PhonePath.h"
#include "platform/kernel/LastError.h"
#include "platform/shell/detail/HandOff.h"
#include "platform/shell/detail/ViewerFile.h"

#include <string>
#include <string_view>
#include <sys/stat.h>

namespace
{

constexpr std::intptr_t kShellSucceeded = 42; // any value above 32 means success
constexpr std::intptr_t kShellFileNotFound = 2;
constexpr std::intptr_t kShellAccessDenied = 5;
constexpr std::intptr_t kShellNoAssociation = 31;

BOOL Fail(LPSHELLEXECUTEINFO info, DWORD error, std::intptr_t shellCode)
{
    // The shell code travels in a handle field as a plain number; callers compare it with 32 and
    // must not use it as a handle.
    info->hInstApp = reinterpret_cast<HINSTANCE>(shellCode);
    SetLastError(error);
    return FALSE;
}

// Only a regular file without execute permission, whose name and first bytes are of a viewer type.
bool MayOpen(LPCWSTR phonePath, const std::string& hostPath)
{
    struct stat status = {};
    if (stat(hostPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return false;
    const HANDLE file =
        CreateFileW(phonePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char head[tovix::shell::kViewerHeadSize];
    DWORD size = 0;
    // A read may give fewer bytes than asked for, so the loop goes on until the head is full, the
    // file ends or a read fails; read starts at 1 only to enter it. A file shorter than the head
    // is judged by the size bytes it has.
    for (DWORD read = 1; read > 0 && size < sizeof head;)
    {
        if (!ReadFile(file, head + size, sizeof head - size, &read, nullptr))
            read = 0;
        size += read;
    }
    CloseHandle(file);
    return tovix::shell::IsViewerFile(phonePath, std::string_view(head, size));
}

} // namespace

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO info)
{
    if (!info || info->cbSize != sizeof(SHELLEXECUTEINFO))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const bool openVerb = !info->lpVerb || tovix::fs::SameName(info->lpVerb, u"open");
    if (!openVerb || !info->lpFile || (info->lpParameters && *info->lpParameters))
        return Fail(info, ERROR_INVALID_PARAMETER, kShellFileNotFound);
    std::string hostPath;
    // Existence is tested before MayOpen, whose stat would otherwise make a missing file look like
    // a refused one.
    if (GetFileAttributesW(info->lpFile) == INVALID_FILE_ATTRIBUTES ||
        !tovix::fs::MapPhonePath(info->lpFile, hostPath))
        return Fail(info, ERROR_FILE_NOT_FOUND, kShellFileNotFound);
    if (!MayOpen(info->lpFile, hostPath))
        return Fail(info, ERROR_ACCESS_DENIED, kShellAccessDenied);
    if (!tovix::shell::HandOffToOpener(hostPath))
        return Fail(info, ERROR_NO_ASSOCIATION, kShellNoAssociation);
    info->hInstApp = reinterpret_cast<HINSTANCE>(kShellSucceeded);
    return TRUE;
}
