#include "platform/shell/ShellExecute.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/detail/PhonePath.h"
#include "platform/kernel/LastError.h"
#include "platform/shell/detail/HandOff.h"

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
    info->hInstApp = reinterpret_cast<HINSTANCE>(shellCode);
    SetLastError(error);
    return FALSE;
}

// Names that a desktop's opener hands to a program loader or an interpreter (wine, java, a terminal) rather
// than to a viewer: opening them would run the file.
constexpr std::u16string_view kCodeExtensions[] = {u".desktop", u".exe", u".com", u".bat",      u".cmd",
                                                   u".msi",     u".jar", u".sh",  u".appimage", u".run"};

bool HasCodeExtension(const std::u16string& name)
{
    for (const std::u16string_view extension : kCodeExtensions)
    {
        if (name.size() >= extension.size() &&
            tovix::fs::SameName(std::u16string_view(name).substr(name.size() - extension.size()), extension))
            return true;
    }
    return false;
}

bool IsRunnable(const std::string& hostPath)
{
    struct stat status = {};
    if (stat(hostPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return true;
    std::u16string name;
    return tovix::fs::ToUtf16(hostPath, name) && HasCodeExtension(name);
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
    if (GetFileAttributesW(info->lpFile) == INVALID_FILE_ATTRIBUTES ||
        !tovix::fs::MapPhonePath(info->lpFile, hostPath))
        return Fail(info, ERROR_FILE_NOT_FOUND, kShellFileNotFound);
    if (IsRunnable(hostPath))
        return Fail(info, ERROR_ACCESS_DENIED, kShellAccessDenied);
    if (!tovix::shell::HandOffToOpener(hostPath))
        return Fail(info, ERROR_NO_ASSOCIATION, kShellNoAssociation);
    info->hInstApp = reinterpret_cast<HINSTANCE>(kShellSucceeded);
    return TRUE;
}
