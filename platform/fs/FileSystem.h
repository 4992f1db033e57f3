#pragma once

// The phone's file system, kept under root/ of the device folder (see platform/profile/DeviceProfile.h).
// Paths are phone paths: "\" separates names ("/" is taken too), there are no drive letters, and every path
// is taken from the root ("My Documents\a.txt" is "\My Documents\a.txt"). Names are compared without case, as
// on the phone: opening "\My Documents\A.TXT" finds "a.txt", and a new file keeps the case it was given. No
// path leaves root/: ".." that climbs above "\", a symlink whose target lies outside root/, or a name with
// ":" (a drive letter or a stream) is refused with ERROR_ACCESS_DENIED or ERROR_INVALID_NAME. A path is
// followed from an open root/ one folder at a time, and each call acts through the folders it opened, so a
// folder swapped for a symlink while a call runs cannot lead it out. Deleting or moving a symlink takes the
// link itself; every other call goes to what it leads to. Handles are kernel handles: CloseHandle closes
// them.

#include "platform/kernel/Kernel.h"
#include "platform/win/WinTypes.h"

#include <string>

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x4;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_INROM = 0x40;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x100;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD FILE_ATTRIBUTE_ROMMODULE = 0x2000;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_NEGATIVE_SEEK = 131;
constexpr DWORD ERROR_DIRECTORY = 267;

union ULARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    };
    ULONGLONG QuadPart;
};
using PULARGE_INTEGER = ULARGE_INTEGER*;
using PLONG = LONG*;

// One entry of a search, in the phone's layout. Times are the host file's modification time.
struct WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwOID;
    WCHAR cFileName[MAX_PATH];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

// Opens or creates a file (folders cannot be opened: ERROR_ACCESS_DENIED). access is GENERIC_READ and/or
// GENERIC_WRITE; share modes are accepted and not enforced; disposition is one of CREATE_NEW
// (ERROR_FILE_EXISTS when there), CREATE_ALWAYS (empties an existing file, ERROR_ALREADY_EXISTS left set),
// OPEN_EXISTING (ERROR_FILE_NOT_FOUND when missing), OPEN_ALWAYS, TRUNCATE_EXISTING (needs GENERIC_WRITE). A
// file it creates gets the attribute bits of flagsAndAttributes. INVALID_HANDLE_VALUE on failure; a missing
// folder on the way is ERROR_PATH_NOT_FOUND; a FIFO, a device file or anything else that is not a plain file
// is ERROR_ACCESS_DENIED, answered at once. The position starts at 0. A device's name ("NDS0:": three
// letters, a digit and a colon) opens that device of the phone for DeviceIoControl, whatever the disposition;
// ERROR_FILE_NOT_FOUND when the phone has no such device.
HANDLE CreateFileW(LPCWSTR fileName, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to toRead bytes at the position; *read is 0 at the end of the file (still TRUE). FALSE with
// ERROR_ACCESS_DENIED on a handle opened without GENERIC_READ. overlapped must be null.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped);
// Writes all bytes at the position (a position past the end leaves a zero-filled gap). FALSE with
// ERROR_ACCESS_DENIED without GENERIC_WRITE, ERROR_DISK_FULL when the volume is full (*written then counts
// the bytes that fitted), ERROR_NOT_ENOUGH_MEMORY when the host has no memory for the write.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped);
// Moves the position; with distanceHigh the distance is 64-bit and the high half of the new position is
// written back. Answers the low half of the new position, or INVALID_SET_FILE_POINTER with
// ERROR_NEGATIVE_SEEK when it would go before the start (GetLastError tells a real position 0xFFFFFFFF apart:
// it leaves NO_ERROR).
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD method);
// The size's low half (the high half into *sizeHigh when given); INVALID_FILE_SIZE with an error on failure.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Makes the written bytes durable.
BOOL FlushFileBuffers(HANDLE file);
// Cuts or extends the file at the position.
BOOL SetEndOfFile(HANDLE file);

// Starts a search: fileName is a folder path and a last name that may hold "*" and "?" ("\temp\*.*", where
// "*.*" also matches names without a dot); names match without case. Entries come sorted by name without
// case;
// "." and ".." are never listed. A symlink that stays inside root/ is listed with its target's attributes
// and FILE_ATTRIBUTE_REPARSE_POINT, so that a walk over a tree can take the link (DeleteFileW, MoveFileW)
// instead of going through it; one that leads out of root/ is not listed. INVALID_HANDLE_VALUE with
// ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND when the folder is missing.
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
// The next entry; FALSE with ERROR_NO_MORE_FILES after the last.
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW findData);
BOOL FindClose(HANDLE search);

// FILE_ATTRIBUTE_DIRECTORY for a folder (with nothing else unless set), a file's stored bits or
// FILE_ATTRIBUTE_ARCHIVE for a file never given any (FILE_ATTRIBUTE_NORMAL when set to none); READONLY
// follows the file's write permission. INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND.
DWORD GetFileAttributesW(LPCWSTR fileName);
// Keeps READONLY, HIDDEN, SYSTEM, ARCHIVE and TEMPORARY; FILE_ATTRIBUTE_NORMAL clears them.
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes);

// Moves or renames a file or folder; FALSE with ERROR_ALREADY_EXISTS when the target exists (a change of case
// only is a rename). A folder cannot move into itself.
BOOL MoveFileW(LPCWSTR existingName, LPCWSTR newName);
constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;
// MoveFileW with flags. MOVEFILE_REPLACE_EXISTING: an existing target file is replaced in one step (a reader
// opens the old file or the new one, never neither), keeping its name; a folder neither replaces nor is
// replaced (ERROR_ACCESS_DENIED). MOVEFILE_WRITE_THROUGH: the move is durable when the call returns.
BOOL MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);
// Copies a file's bytes and attributes; with failIfExists an existing target is ERROR_FILE_EXISTS.
BOOL CopyFileW(LPCWSTR existingName, LPCWSTR newName, BOOL failIfExists);
// Deletes a file; a folder or a read-only file is ERROR_ACCESS_DENIED, a missing one ERROR_FILE_NOT_FOUND.
BOOL DeleteFileW(LPCWSTR fileName);
// Creates one folder; its parent must exist (ERROR_PATH_NOT_FOUND); ERROR_ALREADY_EXISTS when it is there.
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES security);
// Removes an empty folder (ERROR_DIR_NOT_EMPTY otherwise); "\" itself cannot be removed. A symlink, also
// one to a folder, is not a folder here (ERROR_DIRECTORY): DeleteFileW takes it.
BOOL RemoveDirectoryW(LPCWSTR pathName);

// Free and total bytes of the volume holding the path (any of the three may be null). The profile's
// [storage] free_bytes, when set, is reported as the free space instead of the host volume's.
BOOL GetDiskFreeSpaceExW(LPCWSTR directoryName, PULARGE_INTEGER freeBytesAvailable,
                         PULARGE_INTEGER totalBytes, PULARGE_INTEGER totalFreeBytes);

// The program's own path on the phone, "\Program Files\TOVIX\TOVIX.exe", for any module. Answers the length
// copied; a short buffer gets the path cut to size - 1 characters and zero, the answer size and
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size);

namespace tovix::fs
{

// The host path that a phone path maps to (names matched without case where an entry exists; a missing last
// name kept as given). false, with the error code, when the path is refused or no device folder is open.
bool MapPhonePath(const std::u16string& phonePath, std::string& hostPath);

} // namespace tovix::fs
