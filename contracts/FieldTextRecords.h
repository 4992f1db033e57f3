#pragma once

#include "platform/win/WinTypes.h"

// The edit field that asked for a clipboard entry (the argument of the field clipboard list command), handed
// back unchanged with the chosen text. An activate flag of 0 means no field: the list is only browsed.
struct ClipboardFieldRecord
{
    // 1: the page's focused text field is activated before the text goes in.
    DWORD activate = 0;
    // The selection the text replaces; the edit box writes back the selection it really had.
    int selectionStart = 0;
    int selectionEnd = 0;
};

// The argument of the set-field-text command: the field's record and the chosen text (null for none; valid
// during the call).
struct SetFieldTextRequest
{
    ClipboardFieldRecord field;
    const WCHAR* text = nullptr;
};
