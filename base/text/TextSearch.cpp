/*
 * Searches and compares UTF-16 texts by exact units, or with ASCII letters folded in FindNoCase,
 * and reads values from tables ended by a null text. Searches that find nothing answer -1 or null,
 * and table lookups answer the default held in the first entry.
 */
#include "base/text/TextSearch.h"

#include "base/text/CharClasses.h"

const WCHAR* FindCharReverse(const WCHAR* text, WCHAR ch)
{
    if (!text)
        return nullptr;
    // The length is unknown, so the scan runs forward and remembers the latest match. The
    // terminator itself is not compared, so searching for 0 gives null.
    const WCHAR* found = nullptr;
    for (; *text; text++)
    {
        if (*text == ch)
            found = text;
    }
    return found;
}

int ReverseFind(const CString& text, const CString& pattern, int start)
{
    if (pattern.GetLength() > text.GetLength())
        return -1;
    // The last index at which the pattern still fits: a text of 5 and a pattern of 2 give 3. The
    // length check above keeps it from going negative.
    const int last = text.GetLength() - pattern.GetLength();
    const int from = start < 0 || start > last ? last : start;
    const size_t found = text.Str().rfind(pattern.Str(), static_cast<size_t>(from));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int FindNoCase(const CString& text, const CString& pattern)
{
    // NOTE: only ASCII letters fold; folding every word character by 32 would match '-' with 'M' and digits
    // with 'P' to 'Y'.
    const std::u16string& haystack = text.Str();
    const std::u16string& needle = pattern.Str();
    if (needle.size() > haystack.size())
        return -1;
    // Adding on the left avoids an unsigned subtraction. An empty pattern matches at index 0.
    for (size_t start = 0; start + needle.size() <= haystack.size(); start++)
    {
        size_t i = 0;
        while (i < needle.size() && FoldAsciiLetter(haystack[start + i]) == FoldAsciiLetter(needle[i]))
            i++;
        if (i == needle.size())
            return static_cast<int>(start);
    }
    return -1;
}

bool StartsWith(const CString& text, const CString& prefix)
{
    return text.View().starts_with(prefix.View());
}

bool EndsWith(const CString& text, const CString& suffix)
{
    return text.View().ends_with(suffix.View());
}

bool EqualsConcatenation(const WCHAR* first, const WCHAR* second, const WCHAR* third, const WCHAR* text)
{
    if (!text)
        return false;
    // Each part is cut off the front of rest in turn, so "ab", null and "c" match "abc". Anything
    // left over at the end means the text is longer than the parts.
    std::u16string_view rest = text;
    for (const WCHAR* part : {first, second, third})
    {
        if (!part)
            continue;
        const std::u16string_view piece = part;
        if (!rest.starts_with(piece))
            return false;
        rest.remove_prefix(piece.size());
    }
    return rest.empty();
}

int Lookup(const LookupEntry* table, const CString& text)
{
    // Entry 0 only supplies the default, so its text is not compared. The table must have its
    // null-text end, as nothing else stops the walk.
    for (const LookupEntry* entry = table + 1; entry->text; entry++)
    {
        if (text == entry->text)
            return entry->value;
    }
    return table[0].value;
}

int LookupNoCase(const LookupEntry* table, const CString& text)
{
    for (const LookupEntry* entry = table + 1; entry->text; entry++)
    {
        if (text.CompareNoCase(entry->text) == 0)
            return entry->value;
    }
    return table[0].value;
}

bool GetParenthesizedArg(const CString& text, const CString& prefix, CString& out)
{
    // For "url( a.png )" and prefix "url", at is 0, open is 3 and close is 11, so 7 units from
    // index 4 are taken and trimmed to "a.png". Only the first occurrence of the prefix is tried,
    // the "(" may stand further on, and the first ")" after it ends the argument. out is untouched
    // on failure.
    const int at = text.Find(prefix.GetString());
    if (at < 0)
        return false;
    const int open = text.Find(u'(', at + prefix.GetLength());
    const int close = open < 0 ? -1 : text.Find(u')', open + 1);
    if (close < 0)
        return false;
    out = text.Mid(open + 1, close - open - 1);
    out.Trim();
    return true;
}
