#pragma once

// The phone's clipboard: one per process, shared by all its threads. A thread opens it (only one at a time),
// empties it to own it, hands it data blocks (GlobalMemory.h) by format and closes it; reading needs it open
// too. CF_UNICODETEXT holds NUL-terminated UTF-16 text.

#include "platform/kernel/GlobalMemory.h"
#include "platform/kernel/LastError.h"
#include "platform/win/WinTypes.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_UNICODETEXT = 13;

// Opens the clipboard for the calling thread (`owner` may be NULL). FALSE with ERROR_ACCESS_DENIED while
// another thread has it open; opening it again on the same thread is TRUE.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every block the clipboard holds; the opener's window becomes its owner. FALSE with
// ERROR_CLIPBOARD_NOT_OPEN unless the calling thread has it open.
BOOL EmptyClipboard();
// The clipboard takes the block (and frees the one it held in that format); answers the block, or NULL with
// ERROR_CLIPBOARD_NOT_OPEN unless the calling thread has it open (the block stays the caller's).
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard's block of the format, still the clipboard's (valid until it is emptied or replaced); NULL
// when it holds none, or with ERROR_CLIPBOARD_NOT_OPEN unless the calling thread has it open.
HANDLE GetClipboardData(UINT format);
// Whether the clipboard holds the format; needs no opening.
BOOL IsClipboardFormatAvailable(UINT format);
HWND GetClipboardOwner();

#include <string>

namespace tovix::window
{

// The clipboard's whole round for text: opens it, empties it and sets CF_UNICODETEXT; false when it cannot
// be opened or the block cannot be had.
bool WriteClipboardText(HWND owner, const std::u16string& text);
// Its CF_UNICODETEXT up to the first NUL (or the block's end); false when it cannot be opened or holds no
// text.
bool ReadClipboardText(std::u16string& text);

} // namespace tovix::window
