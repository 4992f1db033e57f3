/*
 * Moves Unicode text to and from the system clipboard, reporting the outcome as TRUE or FALSE.
 */
#include "shell/dialogs/ClipboardText.h"

#include "platform/window/Clipboard.h"

#include <string>

BOOL SetClipboardText(const CString& text, HWND owner)
{
    return tovix::window::WriteClipboardText(owner, text.Str()) ? TRUE : FALSE;
}

BOOL GetClipboardText(CString& out, HWND)
{
    // Emptied first, so both early returns leave no old text with the caller.
    out.Empty();
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return TRUE;
    std::u16string text;
    if (!tovix::window::ReadClipboardText(text))
        return FALSE;
    out = CString(std::move(text));
    return TRUE;
}
