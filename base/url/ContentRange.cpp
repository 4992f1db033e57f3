#include "base/url/ContentRange.h"

#include "base/stream/MStrTokenizer.h"
#include "base/text/CharClasses.h"

#include <climits>

namespace
{

// A token as a decimal number: leading spaces, then digits up to the first other character (none give 0).
// False when it does not fit in 31 bits.
bool Number(const CString& token, int& value)
{
    int index = 0;
    while (index < token.GetLength() && token[index] == u' ')
        index++;
    long long number = 0;
    for (; index < token.GetLength() && IsDigitChar(token[index]); index++)
    {
        number = number * 10 + (token[index] - u'0');
        if (number > INT_MAX)
            return false;
    }
    value = static_cast<int>(number);
    return true;
}

// A number, or "*" for one not known.
bool NumberOrUnknown(CString token, int& value)
{
    if (token.Trim() != u"*")
        return Number(token, value);
    value = ContentRange::kUnknown;
    return true;
}

} // namespace

bool ContentRange::Parse(ContentRange& range, const CString& text)
{
    const int bytes = text.Find(u"bytes");
    // The unit and the one character after it ("bytes " or "bytes="). NOTE: a text without the unit is read
    // from its first character, which is then a digit.
    const CString rest = bytes >= 0 ? text.Mid(bytes + 6) : text;
    MStrTokenizer tokenizer(rest);
    if (rest.Find(u'*') == 0)
    {
        // "*/total": no range, only the total (which must be known).
        range.first = range.last = kUnknown;
        return tokenizer.Next(u"/") && tokenizer.Next() &&
               NumberOrUnknown(tokenizer.GetTokenString(), range.total) && range.total != kUnknown;
    }
    // NOTE: a number beyond 31 bits is refused rather than wrapped to a negative offset.
    if (!tokenizer.Next(u"-") || !Number(tokenizer.GetTokenString(), range.first))
        return false;
    if (!tokenizer.Next(u"/") || !Number(tokenizer.GetTokenString(), range.last))
        return false;
    if (!tokenizer.Next())
    {
        range.total = range.last;
        return true;
    }
    return NumberOrUnknown(tokenizer.GetTokenString(), range.total);
}
