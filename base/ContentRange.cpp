#include "base/ContentRange.h"

#include "base/MStrTokenizer.h"
#include "base/CharClasses.h"

#include <climits>

namespace
{

// The current token as a decimal number: leading spaces, then digits up to the first other character (none
// give 0). False when it does not fit in 31 bits.
bool TokenNumber(MStrTokenizer& tokenizer, int& value)
{
    const CString token = tokenizer.GetTokenString();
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

} // namespace

bool ContentRange::Parse(ContentRange& range, const CString& text)
{
    const int bytes = text.Find(u"bytes");
    // The unit and the one character after it ("bytes " or "bytes="). NOTE: a text without the unit is read
    // from its first character, which is then a digit.
    const CString rest = bytes >= 0 ? text.Mid(bytes + 6) : text;
    MStrTokenizer tokenizer(rest);
    // NOTE: a number beyond 31 bits is refused rather than wrapped to a negative offset.
    if (!tokenizer.Next(u"-") || !TokenNumber(tokenizer, range.first))
        return false;
    if (!tokenizer.Next(u"/") || !TokenNumber(tokenizer, range.last))
        return false;
    if (!tokenizer.Next())
    {
        range.total = range.last;
        return true;
    }
    return TokenNumber(tokenizer, range.total);
}
