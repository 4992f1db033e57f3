/*
 * Looks at the ends of character runs while skipping plain spaces, and converts the tokenizers'
 * buffer to a span or a trimmed string.
 */
#include "markup/reader/TextSpan.h"

bool TextSpan::StartsWithChar(WCHAR ch, int from) const
{
    for (int i = from < 0 ? 0 : from; i < length; ++i)
    {
        if (chars[i] != u' ')
            return chars[i] == ch;
    }
    return false;
}

bool TextSpan::EndsWithChar(WCHAR ch) const
{
    for (int i = length - 1; i >= 1; --i)
    {
        if (chars[i] != u' ')
            return chars[i] == ch;
    }
    return false;
}

// The span points into the buffer, so changing or destroying the buffer can leave it dangling.
TextSpan CharBufferToSpan(CharBuffer& buffer)
{
    // std::u16string keeps a zero after its characters already.
    return TextSpan{buffer.c_str(), static_cast<int>(buffer.size())};
}

void CharBufferToStringTrimmed(const CharBuffer& buffer, CString& out)
{
    size_t end = buffer.size();
    while (end > 0 && buffer[end - 1] == u' ')
        --end;
    out = CString(std::u16string_view(buffer).substr(0, end));
}
