#pragma once

// The phone's message box: a modal window over the others, centred on the screen.

#include "platform/kernel/LastError.h"
#include "platform/win/WinTypes.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_TYPEMASK = 0xF;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the caption, the text (wrapped) and the buttons of the type (MB_OK "OK"; MB_OKCANCEL "OK",
// "Отмена"; MB_YESNO "Да", "Нет"; other bits than the type's are ignored) and answers the button chosen:
// a tap on it, Enter for the first, Escape for the last. Meanwhile the calling thread runs its messages
// (and what other threads send it); the owner (NULL: none) gets no input. 0 with ERROR_INVALID_PARAMETER
// for another type; 0 when WM_QUIT comes, which is posted again.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
