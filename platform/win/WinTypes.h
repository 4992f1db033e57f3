/*
 * Gives the rest of the program one header of aliases, constants and small constexpr helpers, with
 * no code to link. Handle types point to structs that are declared but never defined, so an HWND
 * cannot be passed where an HMENU is wanted, while HANDLE is a plain void* and takes either. The
 * helpers pack and unpack values: LOWORD, HIWORD and MAKELONG for message parameters, RGB and its
 * getters for colours, HRESULT_FROM_WIN32 for turning error codes into results.
 */
#pragma once

// The phone's basic types and constants. Each constant has the phone's own number (INFINITE is 0xFFFFFFFF,
// ERROR_SUCCESS 0), as the program stores and compares them. Text is UTF-16 (char16_t);
// WPARAM, LPARAM and LRESULT are pointer-sized because the program passes object addresses through them.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using INT = int;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using BOOL = int;
using BOOLEAN = BYTE;
using CHAR = char;
using WCHAR = char16_t;
using TCHAR = WCHAR;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPTSTR = WCHAR*;
using LPCTSTR = const WCHAR*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPBYTE = BYTE*;
using LPDWORD = DWORD*;
using LPBOOL = BOOL*;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;

using HANDLE = void*;
using HINSTANCE = struct HINSTANCE__*;
using HMODULE = HINSTANCE;
using HWND = struct HWND__*;
using HMENU = struct HMENU__*;
using HICON = struct HICON__*;
using HCURSOR = HICON;
using ATOM = WORD;
using HKEY = struct HKEY__*;

#ifndef TRUE
// Guarded, so a definition from a header included earlier stays in force.
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// The ## pastes u straight onto the argument before macros in it are expanded, so this works on a
// literal only: _T("a") is u"a", but _T(NAME) becomes the identifier uNAME.
#define _T(text) u##text
#define TEXT(text) u##text

// The integer-to-pointer cast is not allowed in a constant expression, hence const and not
// constexpr. The value is not null, so a test against nullptr does not catch it.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// The longest path the phone's calls take, in characters with the terminator.
constexpr DWORD MAX_PATH = 260;

// Waits.
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_ABANDONED = 0x80;
constexpr DWORD WAIT_TIMEOUT = 258;
// The same number as INFINITE: there it is a timeout passed in, here a result coming back.
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
// Shares the range of ordinary exit codes, so a thread that itself exits with 259 looks as if it
// were still running.
constexpr DWORD STILL_ACTIVE = 259;

// Error codes of GetLastError.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_READ_FAULT = 30;
constexpr DWORD ERROR_HANDLE_EOF = 38;
constexpr DWORD ERROR_FILE_EXISTS = 80;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;
constexpr DWORD ERROR_DIR_NOT_EMPTY = 145;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_PIPE_NOT_CONNECTED = 233;
constexpr DWORD ERROR_MORE_DATA = 234;
constexpr DWORD ERROR_NO_MORE_ITEMS = 259;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;
constexpr DWORD ERROR_BADDB = 1009;
constexpr DWORD ERROR_BADKEY = 1010;
constexpr DWORD ERROR_CANTOPEN = 1011;
constexpr DWORD ERROR_CANTREAD = 1012;
constexpr DWORD ERROR_CANTWRITE = 1013;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;
constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;
constexpr DWORD ERROR_TIMEOUT = 1460;

// COM-style results: negative is failure.
using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
// Not negative, so SUCCEEDED(S_FALSE) is true although S_FALSE == S_OK is false; choose the test
// accordingly.
constexpr HRESULT S_FALSE = 1;
// The literal does not fit a signed 32-bit value; the cast keeps its bits, which gives -2147467263
// and so a failure.
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);
// Equals HRESULT_FROM_WIN32(ERROR_OUTOFMEMORY), as 14 is 0x0E. ERROR_NOT_ENOUGH_MEMORY gives
// 0x80070008 instead, which does not compare equal to this.
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000E);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057);
constexpr bool SUCCEEDED(HRESULT result)
{
    return result >= 0;
}
constexpr bool FAILED(HRESULT result)
{
    return result < 0;
}
// A GetLastError code as a failure result (0 stays S_OK).
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error)
{
    // Keeps the low 16 bits and sets the failure bit and facility 7: ERROR_ACCESS_DENIED (5)
    // becomes 0x80070005. Pass plain error codes only, since an HRESULT such as 0x80004005 would
    // come out as 0x80074005.
    return error == 0 ? S_OK : static_cast<HRESULT>((error & 0xFFFF) | 0x80070000);
}

// A 128-bit identifier as the phone keeps it in memory: Data1 to Data3 in the machine's byte order, then
// eight bytes in order.
struct GUID
{
    // The members add up to 16 bytes (4 + 2 + 2 + 8) without padding; reordering them would change
    // the layout in memory.
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;
using REFCLSID = const GUID&;
using LPGUID = GUID*;
using LPCLSID = CLSID*;
// Inline, so the whole program shares one object and a REFGUID bound to it has the same address
// everywhere.
inline constexpr GUID GUID_NULL = {};

// Compares member by member, which keeps it usable in constant expressions, where memcmp is not.
constexpr bool IsEqualGUID(REFGUID left, REFGUID right)
{
    if (left.Data1 != right.Data1 || left.Data2 != right.Data2 || left.Data3 != right.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (left.Data4[i] != right.Data4[i])
            return false;
    return true;
}
// CLSID and IID are aliases of GUID, so this one operator serves them too, even mixed.
constexpr bool operator==(REFGUID left, REFGUID right)
{
    return IsEqualGUID(left, right);
}

// Code pages.
constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr UINT CP_GBK = 936;

// Local and system time, as the kernel reports it.
struct SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    // Sits between month and day, so a positional initialiser has to supply it before wDay.
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

// 100-nanosecond intervals since 1601-01-01, in two halves.
struct FILETIME
{
    // Widen the high half to 64 bits before shifting it by 32 to join the two. The struct is
    // aligned for a DWORD only, so do not read it through a ULONGLONG pointer.
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct POINT
{
    LONG x;
    LONG y;
};

struct SIZE
{
    LONG cx;
    LONG cy;
};

struct RECT
{
    // The right and bottom edges lie just outside: width is right - left, and a point at x ==
    // right is not inside.
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

// Red is the lowest byte and the top byte stays 0: RGB(0x12, 0x34, 0x56) is 0x00563412, the
// reverse of the usual RRGGBB notation.
constexpr COLORREF RGB(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}
constexpr BYTE GetRValue(COLORREF colour)
{
    return static_cast<BYTE>(colour);
}
constexpr BYTE GetGValue(COLORREF colour)
{
    // The cast to BYTE drops the blue byte still above the green one: 0x00563412 >> 8 is 0x5634,
    // cut to 0x34.
    return static_cast<BYTE>(colour >> 8);
}
constexpr BYTE GetBValue(COLORREF colour)
{
    return static_cast<BYTE>(colour >> 16);
}

// Both halves come back unsigned. A coordinate of -5 packed into a word reads as 65531 (0xFFFB),
// so cast to SHORT first where negative values can occur.
constexpr WORD LOWORD(std::uintptr_t value)
{
    return static_cast<WORD>(value & 0xFFFF);
}
constexpr WORD HIWORD(std::uintptr_t value)
{
    // Bits 16 to 31; on a 64-bit build the mask discards what lies above them.
    return static_cast<WORD>((value >> 16) & 0xFFFF);
}
constexpr LONG MAKELONG(WORD low, WORD high)
{
    // Each word is widened to DWORD first, because a high word of 0x8000 or more shifted as an int
    // would overflow. Such a high word makes the result negative.
    return static_cast<LONG>(static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16));
}

// Window messages used across the program.
constexpr UINT WM_USER = 0x0400;
