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
