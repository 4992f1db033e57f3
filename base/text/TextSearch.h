#pragma once

// Searching and comparing UTF-16 texts, and small lookup tables of texts. Stateless and thread-safe.

#include "platform/mfc/CString.h"

// The last occurrence of ch in the zero-terminated text, or null.
const WCHAR* FindCharReverse(const WCHAR* text, WCHAR ch);
// Index of the last occurrence of the pattern that begins at or before start (start < 0, or past the last
// possible index, means the last possible index); -1 when absent.
int ReverseFind(const CString& text, const CString& pattern, int start = -1);
// Index of the first occurrence with ASCII letters matched in either case; -1 when absent.
int FindNoCase(const CString& text, const CString& pattern);
bool StartsWith(const CString& text, const CString& prefix);
bool EndsWith(const CString& text, const CString& suffix);
// Whether text equals first + second + third; null parts are skipped; false for a null text.
bool EqualsConcatenation(const WCHAR* first, const WCHAR* second, const WCHAR* third, const WCHAR* text);

// A lookup table: the first entry's value is the default, the entries follow, and an entry with a null text
// ends it.
struct LookupEntry
{
    const WCHAR* text;
    int value;
};
int Lookup(const LookupEntry* table, const CString& text);
int LookupNoCase(const LookupEntry* table, const CString& text);

// The text between the "(" and ")" after prefix, trimmed, as in "url( a.png )"; false when any is missing.
bool GetParenthesizedArg(const CString& text, const CString& prefix, CString& out);
