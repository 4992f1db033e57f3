#pragma once

// The phone's registry: keys under HKEY_CLASSES_ROOT, HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE, with typed
// values, kept in registry.db of the device folder. What the program relies on:
// - Key and value names are compared without case and keep the case they were created with.
// - Every call that changes the registry is durable when it returns (outside a batch, see RegBeginBatch).
// - A clean exit (exit, or the end of main) leaves every value in registry.db itself, none only in its -wal.
// - A registry file that cannot be opened (a read-only device folder) makes every call answer ERROR_CANTOPEN.
// - Enumeration is by index in creation order: deleting the value at index 0 moves the next one to index 0;
//   rewriting a value keeps its place.
// - Calls answer an ERROR_* code as Win32 does (ERROR_SUCCESS = 0); they may be made from any thread.

#include "platform/win/WinTypes.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;

inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002));

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Access rights are accepted and not enforced: the phone has one user.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// A handle whose key was deleted (by this or another handle) answers this.
constexpr DWORD ERROR_KEY_DELETED = 1018;

// Opens subKey under key, creating every missing part of the path ("A\B\C"; empty parts are skipped). A null
// or empty subKey opens key itself again. disposition (may be null) tells REG_CREATED_NEW_KEY or
// REG_OPENED_EXISTING_KEY. Key names are at most 255 characters.
LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM access,
                     void* security, PHKEY result, LPDWORD disposition);
// The same without creating: ERROR_FILE_NOT_FOUND when a part of the path is missing.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM access, PHKEY result);
// The three root keys need no closing (closing them succeeds); an unknown handle is ERROR_INVALID_HANDLE.
LONG RegCloseKey(HKEY key);

// Stores size bytes as the value (a null or empty name is the key's default value). The bytes are kept as
// given: a REG_SZ writer includes its terminator. At most 1 MB a value (ERROR_INVALID_PARAMETER beyond).
LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// type and size may be null. With data null, *size gets the value's size. With a buffer smaller than the
// value, *size gets the needed size and the answer is ERROR_MORE_DATA (the buffer's contents are then
// undefined). A missing value is ERROR_FILE_NOT_FOUND.
LONG RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
LONG RegDeleteValueW(HKEY key, LPCWSTR name);
// Deletes subKey with all its subkeys and values, as the phone does; the root keys cannot be deleted.
LONG RegDeleteKeyW(HKEY key, LPCWSTR subKey);

// The name of the index-th subkey: *nameLength is the buffer's size in characters on entry and the name's
// length without its terminator on return. ERROR_MORE_DATA when the name and its terminator do not fit,
// ERROR_NO_MORE_ITEMS past the last. The class is always empty and the write time zero.
LONG RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPWSTR keyClass,
                   LPDWORD classLength, FILETIME* lastWriteTime);
// The index-th value: its name as in RegEnumKeyExW (name and nameLength are required), then type and data as
// in RegQueryValueExW (type, data and dataSize may each be null when not wanted).
LONG RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameLength, LPDWORD reserved, LPDWORD type,
                   LPBYTE data, LPDWORD dataSize);
// Counts and longest lengths (names in characters without terminator, data in bytes); any out may be null.
LONG RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                      LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values,
                      LPDWORD maxValueNameLength, LPDWORD maxValueLength, LPDWORD securityDescriptorLength,
                      FILETIME* lastWriteTime);

// Our own pair for writes that must land together (several values of one record): every registry call this
// thread makes between RegBeginBatch and RegEndBatch is one transaction. RegEndBatch with commit stores all
// of it durably, without commit (or when the process dies first) none of it. While a batch is open, other
// threads' registry calls wait until it ends; batches nest, and only the outermost end commits (a rollback
// anywhere inside makes the outermost end roll back and answer ERROR_CANTWRITE). Every successful
// RegBeginBatch must be followed by exactly one RegEndBatch on the same thread.
LONG RegBeginBatch(HKEY key);
LONG RegEndBatch(HKEY key, BOOL commit);

// Our own pair for reads that must agree (the chunks of one stored value, its size and the read that
// follows): every registry call this thread makes between RegBeginSnapshot and RegEndSnapshot sees the
// registry as it stood at the first of them, whatever other processes store meanwhile (they are not held up).
// A change made inside a snapshot fails with ERROR_CANTWRITE, and a batch cannot begin inside one
// (ERROR_INVALID_FUNCTION); a snapshot begun inside a batch reads the batch as it stands. While a snapshot is
// open, other threads' registry calls wait until it ends; snapshots nest. Every successful RegBeginSnapshot
// must be followed by exactly one RegEndSnapshot on the same thread.
LONG RegBeginSnapshot(HKEY key);
LONG RegEndSnapshot(HKEY key);
