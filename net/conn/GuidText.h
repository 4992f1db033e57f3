#pragma once

// GUIDs as the connection settings write them: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.

#include "platform/mfc/CString.h"

CString GuidToText(const GUID& guid);
// false (and GUID_NULL) for a text of another form.
bool TextToGuid(const CString& text, GUID& guid);
