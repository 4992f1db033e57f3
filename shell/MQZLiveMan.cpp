/*
 * Finds the media player through the registry and starts it with one checked argument. A launch
 * first tests the argument, then reads the player's folder, then quotes the argument and creates
 * the process. No state is kept between calls, so a changed registry value or a deleted file shows
 * at the next call.
 */
#include "shell/MQZLiveMan.h"

#include "base/stream/FileUtil.h"
#include "base/store/MRegEditer.h"
#include "base/text/TextSearch.h"
#include "base/store/WorkFolders.h"
#include "net/http/DownloadUrl.h"
#include "platform/fs/FileSystem.h"
#include "platform/kernel/Kernel.h"
#include "platform/shell/Process.h"

namespace
{

constexpr DWORD kNewConsole = 0x10;

bool IsFile(const CString& path)
{
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

CString MQZLiveMan::GetHandOffFolder()
{
    return GetTempDir();
}

// The output is written only on success. The size test counts the terminator: at two bytes a
// character, 1023 characters make 2048 bytes and pass, 1024 are refused.
bool MQZLiveMan::GetPlayerHome(CString& out)
{
    MRegEditer key;
    CString home;
    if (!key.Open(kRegistryKey, HKEY_LOCAL_MACHINE) || !key.GetString(kHomePathValue, home) ||
        (home.GetLength() + 1) * static_cast<int>(sizeof(WCHAR)) > kMaxHomeBytes)
        return false;
    out = home;
    return true;
}

bool MQZLiveMan::IsPlayerInstalled()
{
    CString home;
    return GetPlayerHome(home) && IsFile(home + kProgramName);
}

bool MQZLiveMan::IsPlayerArgument(const CString& argument)
{
    if (IsDownloadUrl(argument))
        return true;
    const CString folder = GetHandOffFolder();
    if (!StartsWith(argument, folder))
        return false;
    const CString name = argument.Mid(folder.GetLength());
    return IsLeafFileName(name) && IsFile(argument);
}

CString MQZLiveMan::QuoteArgument(const CString& argument)
{
    // The phone's rule: backslashes count only before a quote, where 2n give n and 2n+1 a literal quote.
    CString line = u"\"";
    int backslashes = 0;
    for (int i = 0; i < argument.GetLength(); i++)
    {
        const WCHAR ch = argument[i];
        if (ch == u'\\')
        {
            backslashes++;
            continue;
        }
        // Examples: a backslash before a letter stays single, while one before a quote becomes 2 *
        // 1 + 1 = 3.
        line += CString(u'\\', ch == u'"' ? backslashes * 2 + 1 : backslashes);
        line += ch;
        backslashes = 0;
    }
    // Trailing backslashes are doubled, or the last would turn the closing quote into a literal
    // one.
    return line + CString(u'\\', backslashes * 2) + u"\"";
}

bool MQZLiveMan::LaunchPlayer(const CString& argument)
{
    CString home;
    if (!IsPlayerArgument(argument) || !GetPlayerHome(home))
        return false;
    const CString program = home + kProgramName;
    CString commandLine = QuoteArgument(argument);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program, commandLine.GetBuffer(), nullptr, nullptr, FALSE, kNewConsole, nullptr,
                        nullptr, nullptr, &process))
        return false;
    // Closing the handles does not end the player; it only gives up this process's references to
    // it.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
