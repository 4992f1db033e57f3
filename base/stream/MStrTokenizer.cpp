/*
 * Cuts a text into tokens by position. m_tokenStart and m_tokenEnd bound what is left of the
 * current token, and m_delimiterLength is the gap to the next one. Init comes first, then Next
 * selects a token, and GetToken, GetTokenString and TakeChars use it up from the front by moving
 * m_tokenStart.
 */
#include "base/stream/MStrTokenizer.h"

#include "base/stream/NameValue.h"

#include <string>

namespace
{

int Length(const WCHAR* text)
{
    return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0;
}

} // namespace

void MStrTokenizer::Init(const CString& text)
{
    // Only the address is kept, so the caller's string must outlive the tokenizing.
    m_text = &text;
    m_tokenStart = 0;
    m_tokenEnd = 0;
    m_delimiterLength = 0;
}

bool MStrTokenizer::Next(const WCHAR* delimiter)
{
    if (!m_text)
        return false;
    const int length = m_text->GetLength();
    // Counts from the token's end, so an unread rest is passed over. "a,,b" gives "a", an empty
    // token and "b"; "a," gives only "a", because the start then equals the length.
    m_tokenStart = m_tokenEnd + m_delimiterLength;
    if (m_tokenStart >= length)
        return false;
    // NOTE: an empty delimiter would match in place forever; it cuts nothing, like no delimiter.
    const int delimiterLength = Length(delimiter);
    if (delimiterLength > 0)
    {
        const int found = m_text->Find(delimiter, m_tokenStart);
        if (found >= 0)
        {
            m_tokenEnd = found;
            m_delimiterLength = delimiterLength;
            return true;
        }
    }
    m_tokenEnd = length;
    m_delimiterLength = 0;
    return true;
}

bool MStrTokenizer::GetToken(CString& out, const WCHAR* subDelimiter)
{
    if (!m_text || m_tokenStart >= m_tokenEnd)
        return false;
    const int subLength = Length(subDelimiter);
    if (subLength > 0)
    {
        const int found = m_text->Find(subDelimiter, m_tokenStart);
        // A match beyond the token belongs to a later one and is ignored.
        if (found >= 0 && found < m_tokenEnd)
        {
            out = m_text->Mid(m_tokenStart, found - m_tokenStart);
            // With "=" the token "k=v" gives "k" on the first call and "v" on the second; the
            // third answers false and leaves out as it was.
            m_tokenStart = found + subLength;
            return true;
        }
    }
    out = m_text->Mid(m_tokenStart, m_tokenEnd - m_tokenStart);
    m_tokenStart = m_tokenEnd;
    return true;
}

CString MStrTokenizer::GetTokenString(const WCHAR* subDelimiter)
{
    CString out;
    // The result is ignored, so a used-up token and an empty piece both give an empty string.
    GetToken(out, subDelimiter);
    return out;
}

bool MStrTokenizer::NextNameValue(NameValue& out, const WCHAR* separator, const WCHAR* delimiter)
{
    if (!Next(delimiter))
        return false;
    const CString token = m_text->Mid(m_tokenStart, m_tokenEnd - m_tokenStart);
    // Splits at the first separator: "a=b=c" gives name "a" and value "b=c". The token is copied,
    // not used up, so GetToken can still read it.
    const int found = Length(separator) > 0 ? token.Find(separator) : -1;
    if (found >= 0)
    {
        out.name = token.Left(found);
        out.value = token.Mid(found + Length(separator));
    }
    else
    {
        out.name.Empty();
        out.value = token;
    }
    return true;
}

bool MStrTokenizer::TakeChars(CString& out, int count)
{
    // All or nothing: asking for more than is left takes no characters.
    if (!m_text || count < 0 || count > m_tokenEnd - m_tokenStart)
        return false;
    out = m_text->Mid(m_tokenStart, count);
    m_tokenStart += count;
    return true;
}
