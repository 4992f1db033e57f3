/*
 * Carries out file work through Win32 calls on one owned handle, where hFileNull stands for closed
 * and makes reads, writes, seeks and size queries fail early. Open closes the previous file first
 * and records handle and path only once the new file is open; Close resets both. Position queries
 * and resizing go through Seek, so they share its closed test and its error test.
 */
#include "platform/mfc/CFile.h"

CFile::CFile() = default;

CFile::CFile(LPCWSTR fileName, UINT openFlags)
{
    Open(fileName, openFlags);
}

CFile::~CFile()
{
    Close();
}

BOOL CFile::Open(LPCWSTR fileName, UINT openFlags, CFileException* error)
{
    Close();
    // modeRead is 0 and cannot be tested as a bit, so it is the fallback below; modeCreate |
    // modeWrite (0x1001) gives mode 1 and GENERIC_WRITE.
    const UINT mode = openFlags & 0x3;
    const DWORD access = mode == modeWrite       ? GENERIC_WRITE
                         : mode == modeReadWrite ? (GENERIC_READ | GENERIC_WRITE)
                                                 : GENERIC_READ;
    const DWORD disposition = !(openFlags & modeCreate)      ? OPEN_EXISTING
                              : (openFlags & modeNoTruncate) ? OPEN_ALWAYS
                                                             : CREATE_ALWAYS;
    HANDLE file = CreateFileW(fileName, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    m_hFile = file;
    SetFilePath(fileName);
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    DWORD read = 0;
    if (m_hFile == hFileNull || !ReadFile(m_hFile, buffer, count, &read, nullptr))
        return 0;
    return read;
}

BOOL CFile::Write(const void* buffer, UINT count)
{
    DWORD written = 0;
    return m_hFile != hFileNull && WriteFile(m_hFile, buffer, count, &written, nullptr) && written == count;
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_hFile == hFileNull)
        return kFailed;
    // The call takes the offset in two 32-bit halves; -1 becomes 0xFFFFFFFF in both, so moves
    // backwards keep their sign.
    LONG high = static_cast<LONG>(static_cast<ULONGLONG>(offset) >> 32);
    const DWORD low = SetFilePointer(m_hFile, static_cast<LONG>(offset), &high, from);
    // 0xFFFFFFFF is also a valid low half, as at position 0x1FFFFFFFF, so only the error code
    // tells failure from success.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        return kFailed;
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

void CFile::SeekToBegin()
{
    Seek(0, begin);
}

ULONGLONG CFile::SeekToEnd()
{
    return Seek(0, end);
}

ULONGLONG CFile::GetPosition() const
{
    return const_cast<CFile*>(this)->Seek(0, current);
}

ULONGLONG CFile::GetLength() const
{
    DWORD high = 0;
    if (m_hFile == hFileNull)
        return kFailed;
    const DWORD low = GetFileSize(m_hFile, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return kFailed;
    return (static_cast<ULONGLONG>(high) << 32) | low;
}

BOOL CFile::SetLength(ULONGLONG length)
{
    // The end is set at the current position, so a failed Seek must stop here or the file would be
    // cut at the old one.
    return Seek(static_cast<LONGLONG>(length), begin) != kFailed && SetEndOfFile(m_hFile);
}

BOOL CFile::Flush()
{
    return m_hFile != hFileNull && FlushFileBuffers(m_hFile);
}

void CFile::Close()
{
    if (m_hFile != hFileNull)
        CloseHandle(m_hFile);
    m_hFile = hFileNull;
    m_strFileName.Empty();
}

void CFile::Abort()
{
    Close();
}

CString CFile::GetFilePath() const
{
    return m_strFileName;
}

CString CFile::GetFileName() const
{
    const std::u16string& path = m_strFileName.Str();
    const size_t cut = path.rfind(u'\\');
    return CString(cut == std::u16string::npos ? path : path.substr(cut + 1));
}

void CFile::SetFilePath(LPCWSTR path)
{
    m_strFileName = path;
}
