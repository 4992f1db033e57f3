/*
 * Answers a process start by handing the request to the desktop side, without creating a process
 * itself. The image name must pass one of two checks, then the command line is split into
 * arguments, the caller's process record is filled and the hand-off is made. The handles given out
 * are plain kernel objects tied to nothing that runs, so each failure after they are made has to
 * close them.
 */
#include "platform/shell/Process.h"

#include "platform/fs/FileSystem.h"
#include "platform/fs/detail/PhonePath.h"
#include "platform/kernel/detail/KernelObject.h"
#include "platform/shell/detail/HandOff.h"

#include <atomic>
#include <memory>

namespace
{

bool IsPhoneProgram(const std::u16string& imageName)
{
    for (const char16_t* program : {u"\\Windows\\tmail.exe", u"\\Windows\\cprog.exe"})
    {
        if (tovix::fs::SameName(imageName, program))
            return true;
    }
    return false;
}

// The maker's media player: a "QZPLAYER.exe" file of the phone's storage, under an absolute phone path.
bool IsMediaPlayer(const std::u16string& imageName)
{
    // The file name is what follows the last backslash: in "\Storage Card\QZPLAYER.exe" that
    // backslash is at 13 and the comparison starts at 14. A relative path is refused before the
    // file system is asked.
    const size_t slash = imageName.rfind(u'\\');
    if (imageName.empty() || imageName[0] != u'\\' || slash == std::u16string::npos ||
        !tovix::fs::SameName(std::u16string_view(imageName).substr(slash + 1), u"QZPLAYER.exe"))
        return false;
    const DWORD attributes = GetFileAttributesW(imageName.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Handles for the caller to close; the hand-off has no process to wait on.
bool FillProcessInfo(LPPROCESS_INFORMATION processInfo)
{
    // One counter serves both kinds of id across all calls: the first filled record gets 1 and 2,
    // the next 3 and 4.
    static std::atomic<DWORD> nextId(1);
    processInfo->hProcess = tovix::kernel::AllocateHandle(std::make_shared<tovix::kernel::KernelObject>());
    processInfo->hThread = tovix::kernel::AllocateHandle(std::make_shared<tovix::kernel::KernelObject>());
    // If just one of the two handles could be made it is closed again, and the record is zeroed so
    // that the caller sees no half-filled result.
    if (!processInfo->hProcess || !processInfo->hThread)
    {
        if (processInfo->hProcess)
            CloseHandle(processInfo->hProcess);
        if (processInfo->hThread)
            CloseHandle(processInfo->hThread);
        *processInfo = {};
        return false;
    }
    processInfo->dwProcessId = nextId++;
    processInfo->dwThreadId = nextId++;
    return true;
}

} // namespace

BOOL CreateProcessW(LPCWSTR imageName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD, LPVOID, LPWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION processInfo)
{
    if (!imageName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    tovix::shell::HandOff handOff;
    handOff.program = imageName;
    if (!IsPhoneProgram(handOff.program) && !IsMediaPlayer(handOff.program))
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (commandLine)
        handOff.arguments = tovix::shell::SplitCommandLine(commandLine);
    // Done before the hand-off, so that running out of handles fails the call while nothing has
    // been started yet.
    if (processInfo && !FillProcessInfo(processInfo))
        return FALSE;
    if (!tovix::shell::HandOffToPhoneProgram(handOff))
    {
        if (processInfo)
        {
            CloseHandle(processInfo->hProcess);
            CloseHandle(processInfo->hThread);
        }
        // Set after the handles are closed, so that closing them cannot replace the error the
        // caller reads.
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}
