#pragma once

// GUIDs in their text form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}": Data1, Data2 and Data3 as numbers, then
// Data4 byte by byte, in hexadecimal.

#include "platform/win/WinTypes.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

constexpr HRESULT CO_E_CLASSSTRING = static_cast<HRESULT>(0x800401F3);

// Writes the text with upper-case digits and its zero (39 characters) and answers 39; 0 when fewer than 39
// characters fit.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int maxCharacters);
// Reads that text, digits of either case; CO_E_CLASSSTRING (and a zeroed *clsid) for anything else, a text
// with more or fewer characters included.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
