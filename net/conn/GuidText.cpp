/*
 * Converts GUIDs to and from braced text with the COM library's own routines.
 */
#include "net/conn/GuidText.h"

#include "platform/kernel/Guid.h"

CString GuidToText(const GUID& guid)
{
    WCHAR text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

bool TextToGuid(const CString& text, GUID& guid)
{
    return SUCCEEDED(CLSIDFromString(text, &guid));
}
