#pragma once

#include "platform/win/WinTypes.h"

// The edit field that asked for a clipboard entry (the argument of the field clipboard list command): three
// values that identify it to its window, handed back unchanged. A first value of 0 means no field.
struct ClipboardFieldRecord
{
    DWORD values[3] = {};
};

// The argument of the set-field-text command: the field's record and the chosen text (null for none; valid
// during the call).
struct SetFieldTextRequest
{
    ClipboardFieldRecord field;
    const WCHAR* text = nullptr;
};

// The argument of the text edit command: the control that receives the text (0 for none), the pattern of
// the result command text ("%s" stands for the text), the title and the initial text (null: absent).
struct TextEditRequest
{
    DWORD cmdid = 0;
    const WCHAR* extcmd = nullptr;
    const WCHAR* title = nullptr;
    const WCHAR* txt = nullptr;
};
