#pragma once

// The class library's file over the phone's file calls. NOTE: nothing here throws; where the class library
// would raise a file exception, the call answers its failure (FALSE, 0 bytes, or kFailed) and GetLastError
// tells why.

#include "platform/fs/FileSystem.h"
#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

class CFileException;

class CFile
{
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT
    {
        begin = 0x0,
        current = 0x1,
        end = 0x2
    };
    static constexpr ULONGLONG kFailed = ~0ULL;
    static inline const HANDLE hFileNull = INVALID_HANDLE_VALUE;

    CFile();
    // Opens at once; a file that cannot be opened leaves the object closed (m_hFile is hFileNull).
    CFile(LPCWSTR fileName, UINT openFlags);
    // Closes the file when it is open.
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate makes or empties the file (kept as it is with modeNoTruncate); share flags are accepted. An
    // open file is closed first. The path is stored through SetFilePath. FALSE on failure.
    virtual BOOL Open(LPCWSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // The count read, 0 at the end and on failure.
    virtual UINT Read(void* buffer, UINT count);
    // NOTE: answers FALSE when not every byte could be written.
    virtual BOOL Write(const void* buffer, UINT count);
    // The new position, or kFailed.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin();
    ULONGLONG SeekToEnd();
    virtual ULONGLONG GetPosition() const;
    // kFailed when closed.
    virtual ULONGLONG GetLength() const;
    // Cuts or extends the file; the position is left at the new end.
    virtual BOOL SetLength(ULONGLONG length);
    virtual BOOL Flush();
    // Closes the handle; the path is forgotten. Safe on a closed file.
    virtual void Close();
    virtual void Abort();

    virtual CString GetFilePath() const;
    // The text after the last "\" of the path.
    virtual CString GetFileName() const;
    virtual void SetFilePath(LPCWSTR path);

    HANDLE m_hFile = hFileNull;

protected:
    CString m_strFileName;
};
