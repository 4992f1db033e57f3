/*
 * Answers the system queries from the device profile, with defaults for the platform name and the
 * version numbers, and takes the work area from the full-screen code. Texts go through CopyText,
 * whose Fit decides whether a short buffer is an error or cuts the text.
 */
#include "platform/shell/SystemInfo.h"

#include "platform/shell/FullScreen.h"
#include "platform/shell/detail/WorkArea.h"

#include "platform/fs/detail/PhonePath.h"
#include "platform/kernel/LastError.h"
#include "platform/profile/detail/DeviceProfile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

enum class Fit
{
    Whole,       // a text longer than the buffer is refused
    CutToBuffer, // a longer text is cut to the buffer
};

BOOL CopyText(const std::string& utf8, UINT bufferChars, void* buffer, Fit fit)
{
    std::u16string text;
    if (!buffer || !tovix::fs::ToUtf16(utf8, text))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The null needs a place of its own: "PocketPC" has 8 characters, so Whole refuses a buffer of
    // 8 and accepts 9, while CutToBuffer fills 8 with 7 characters and the null. Zero is refused
    // in both cases, as bufferChars - 1 would wrap round below.
    if (bufferChars == 0 || (fit == Fit::Whole && text.size() >= bufferChars))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const size_t chars = std::min<size_t>(text.size(), bufferChars - 1);
    WCHAR* out = static_cast<WCHAR*>(buffer);
    std::memcpy(out, text.data(), chars * sizeof(WCHAR));
    out[chars] = u'\0';
    return TRUE;
}

} // namespace

BOOL SystemParametersInfoW(UINT action, UINT uiParam, void* buffer, UINT)
{
    switch (action)
    {
    case SPI_GETPLATFORMTYPE:
        // uiParam is the buffer's size in characters here, not in bytes.
        return CopyText(tovix::profile::GetString("device", "platform", "PocketPC"), uiParam, buffer,
                        Fit::Whole);
    case SPI_GETOEMINFO:
        return CopyText(tovix::profile::GetString("device", "oem"), uiParam, buffer, Fit::CutToBuffer);
    case SPI_GETWORKAREA:
        return buffer && tovix::shell::WorkArea(*static_cast<RECT*>(buffer));
    default:
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
}

BOOL GetVersionExW(LPOSVERSIONINFOW info)
{
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Clears all but the leading size field, which the caller filled in, so that fields not set
    // below read as zero or empty text.
    std::memset(reinterpret_cast<BYTE*>(info) + sizeof(DWORD), 0, sizeof(OSVERSIONINFOW) - sizeof(DWORD));
    info->dwMajorVersion = static_cast<DWORD>(tovix::profile::GetInt("device", "os_major", 5));
    info->dwMinorVersion = static_cast<DWORD>(tovix::profile::GetInt("device", "os_minor", 2));
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    return TRUE;
}
