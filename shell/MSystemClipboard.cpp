/*
 * Passes text between CString and the platform's clipboard functions; a failed read empties the
 * caller's string and returns false.
 */
#include "shell/MSystemClipboard.h"

#include "platform/window/Clipboard.h"

bool MSystemClipboard::SetClipboardText(const CString& text)
{
    return tovix::window::WriteClipboardText(nullptr, text.GetString());
}

bool MSystemClipboard::GetClipboardText(CString& out)
{
    std::u16string text;
    const bool held = tovix::window::ReadClipboardText(text);
    out = held ? CString(text.c_str()) : CString();
    return held;
}
