#pragma once

#include "platform/mfc/CString.h"
#include "platform/win/WinTypes.h"

// The system clipboard's Unicode text, for the dialogs and the clipboard store.

// Puts the text (an empty one too) on the clipboard for the owner; TRUE only when it is there, FALSE when
// the clipboard could not be opened or did not take it.
BOOL SetClipboardText(const CString& text, HWND owner);
// The clipboard's text, empty when it holds none (TRUE); FALSE, with `out` empty, when it holds text that
// could not be read (the clipboard was held open elsewhere).
BOOL GetClipboardText(CString& out, HWND owner);
