#pragma once

// The stored form of the short text lists: string fields one after another, nothing else.

#include "platform/mfc/CString.h"

#include <vector>

// The list under the key: an absent key reads as empty, a damaged value as the entries before the damage.
// false for an absent or damaged value.
bool LoadTextList(const WCHAR* key, std::vector<CString>& out);
// The entries of a stored value; false when a field is cut or there is data after the last whole one.
bool ParseTextList(const unsigned char* bytes, int length, std::vector<CString>& out);
// Stores the list under the key (an empty list as a value of zero bytes); false when the store refused it.
bool SaveTextList(const WCHAR* key, const std::vector<CString>& list);
