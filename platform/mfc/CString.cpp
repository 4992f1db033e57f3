/*
 * Carries out the string's searching, cutting, case and editing operations on the one
 * std::u16string that holds the text. Null pointers are accepted, as empty text or as nothing
 * found, and positions are clamped or answered with -1. Left, Right and the short Mid end in the
 * two-argument Mid, and the trims in two templates that differ only in the test they are given.
 * Editing works on the text itself, so pointers taken earlier from GetBuffer or GetString may no
 * longer hold afterwards.
 */
#include "platform/mfc/CString.h"

#include <algorithm>
#include <cstdio>

namespace
{

bool IsTrimSpace(WCHAR ch)
{
    return ch == u' ' || (ch >= 0x09 && ch <= 0x0D);
}

// The scan ends at the set's NUL, so a NUL in the text never matches. A null set holds nothing:
// SpanIncluding then answers empty text, SpanExcluding the whole text.
bool InSet(WCHAR ch, const WCHAR* set)
{
    for (; set && *set; ++set)
        if (*set == ch)
            return true;
    return false;
}

template <class Predicate> void TrimLeftWhile(std::u16string& text, Predicate remove)
{
    size_t first = 0;
    while (first < text.size() && remove(text[first]))
        ++first;
    text.erase(0, first);
}

template <class Predicate> void TrimRightWhile(std::u16string& text, Predicate remove)
{
    size_t end = text.size();
    while (end > 0 && remove(text[end - 1]))
        --end;
    text.resize(end);
}

} // namespace

WCHAR CharUpperOne(WCHAR ch)
{
    if (ch >= u'a' && ch <= u'z')
        return static_cast<WCHAR>(ch - 32);
    // Small letters lie 32 above their capitals in these ranges, as 0xE9 does above 0xC9. Two
    // values are left out: 0xF7 is the division sign, and 0x3C2, the final sigma, would land on
    // the unassigned 0x3A2.
    if ((ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) || (ch >= 0x3B1 && ch <= 0x3C9 && ch != 0x3C2) ||
        (ch >= 0x430 && ch <= 0x44F))
        return static_cast<WCHAR>(ch - 32);
    // This Cyrillic row lies 80 above its capitals: 0x451 becomes 0x401.
    if (ch >= 0x450 && ch <= 0x45F)
        return static_cast<WCHAR>(ch - 80);
    return ch;
}

WCHAR CharLowerOne(WCHAR ch)
{
    if (ch >= u'A' && ch <= u'Z')
        return static_cast<WCHAR>(ch + 32);
    if ((ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) || (ch >= 0x391 && ch <= 0x3A9 && ch != 0x3A2) ||
        (ch >= 0x410 && ch <= 0x42F))
        return static_cast<WCHAR>(ch + 32);
    if (ch >= 0x400 && ch <= 0x40F)
        return static_cast<WCHAR>(ch + 80);
    return ch;
}

int CString::Compare(const WCHAR* other) const
{
    return m_text.compare(other ? other : u"");
}

int CString::CompareNoCase(const WCHAR* other) const
{
    // Both texts are walked as C strings, so anything after an embedded NUL is ignored, whereas
    // Compare uses this text's full length. A text that is the start of the other meets its NUL
    // first and sorts lower.
    const WCHAR* a = m_text.c_str();
    const WCHAR* b = other ? other : u"";
    for (;; ++a, ++b)
    {
        WCHAR ca = CharUpperOne(*a);
        WCHAR cb = CharUpperOne(*b);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == 0)
            return 0;
    }
}

int CString::Find(WCHAR ch, int start) const
{
    if (start < 0 || start > GetLength())
        return -1;
    size_t found = m_text.find(ch, static_cast<size_t>(start));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::Find(const WCHAR* text, int start) const
{
    // A start equal to the length is allowed: an empty search text is found there, as it is at any
    // valid start.
    if (!text || start < 0 || start > GetLength())
        return -1;
    size_t found = m_text.find(text, static_cast<size_t>(start));
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::ReverseFind(WCHAR ch) const
{
    size_t found = m_text.rfind(ch);
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

int CString::FindOneOf(const WCHAR* set) const
{
    if (!set)
        return -1;
    size_t found = m_text.find_first_of(set);
    return found == std::u16string::npos ? -1 : static_cast<int>(found);
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    // The start is clamped first because it bounds the count: on 5 characters Mid(3, 9) becomes 3
    // and 2, and Mid(7, 2) becomes 5 and 0, an empty result.
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_text.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const WCHAR* set) const
{
    size_t end = 0;
    while (end < m_text.size() && InSet(m_text[end], set))
        ++end;
    return CString(m_text.substr(0, end));
}

CString CString::SpanExcluding(const WCHAR* set) const
{
    size_t end = 0;
    while (end < m_text.size() && !InSet(m_text[end], set))
        ++end;
    return CString(m_text.substr(0, end));
}

CString& CString::MakeUpper()
{
    for (auto& ch : m_text)
        ch = CharUpperOne(ch);
    return *this;
}

CString& CString::MakeLower()
{
    for (auto& ch : m_text)
        ch = CharLowerOne(ch);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_text.begin(), m_text.end());
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::Trim(WCHAR ch)
{
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::Trim(const WCHAR* set)
{
    return TrimRight(set).TrimLeft(set);
}

CString& CString::TrimLeft()
{
    TrimLeftWhile(m_text, IsTrimSpace);
    return *this;
}

CString& CString::TrimLeft(WCHAR ch)
{
    TrimLeftWhile(m_text, [ch](WCHAR c) { return c == ch; });
    return *this;
}

CString& CString::TrimLeft(const WCHAR* set)
{
    TrimLeftWhile(m_text, [set](WCHAR c) { return InSet(c, set); });
    return *this;
}

CString& CString::TrimRight()
{
    TrimRightWhile(m_text, IsTrimSpace);
    return *this;
}

CString& CString::TrimRight(WCHAR ch)
{
    TrimRightWhile(m_text, [ch](WCHAR c) { return c == ch; });
    return *this;
}

CString& CString::TrimRight(const WCHAR* set)
{
    TrimRightWhile(m_text, [set](WCHAR c) { return InSet(c, set); });
    return *this;
}

int CString::Replace(WCHAR oldChar, WCHAR newChar)
{
    int count = 0;
    for (auto& ch : m_text)
        if (ch == oldChar)
        {
            ch = newChar;
            ++count;
        }
    return count;
}

int CString::Replace(const WCHAR* oldText, const WCHAR* newText)
{
    std::u16string_view from = oldText ? oldText : u"";
    std::u16string_view to = newText ? newText : u"";
    if (from.empty())
        return 0;
    // Matches are sought in the unchanged text while the result grows beside it, so inserted text
    // is not searched again and the arguments may point into this string. Matches do not overlap:
    // replacing aa by b in aaa finds one at 0, resumes at 2 and gives ba.
    std::u16string result;
    int count = 0;
    size_t position = 0;
    for (size_t found; (found = m_text.find(from, position)) != std::u16string::npos;
         position = found + from.size())
    {
        result.append(m_text, position, found - position);
        result += to;
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(m_text, position, std::u16string::npos);
    m_text = std::move(result);
    return count;
}

int CString::Remove(WCHAR ch)
{
    // std::remove only packs the kept characters to the front and answers where they end, so the
    // count is taken before the tail is erased: banana without a packs to bnn and leaves 3.
    auto end = std::remove(m_text.begin(), m_text.end(), ch);
    int count = static_cast<int>(m_text.end() - end);
    m_text.erase(end, m_text.end());
    return count;
}

int CString::Insert(int index, WCHAR ch)
{
    m_text.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const WCHAR* text)
{
    if (text)
        m_text.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    index = std::clamp(index, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - index);
    m_text.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

WCHAR* CString::GetBuffer(int minLength)
{
    // Growing fills the new places with NUL, and GetLength reports the larger size until
    // ReleaseBuffer cuts it: ab with a minimum of 10 has length 10.
    if (minLength > GetLength())
        m_text.resize(static_cast<size_t>(minLength));
    return m_text.data();
}

WCHAR* CString::GetBufferSetLength(int length)
{
    m_text.resize(ClampLength(length));
    return m_text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(std::char_traits<char16_t>::length(m_text.c_str()));
    // Taking the smaller length means that releasing can cut the text but not extend it.
    m_text.resize(std::min(ClampLength(newLength), m_text.size()));
}
