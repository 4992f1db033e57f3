#include "markup/tag/DecodeEntities.h"

#include "base/text/CharClasses.h"
#include "markup/tag/HtmlEntities.h"

#include <cstdint>

namespace
{

struct NamedReference
{
    std::u16string_view text;
    WCHAR ch;
};

// Searched in this order, before HTML's other names; the names are case-sensitive and end with ";" (except
// "&&").
constexpr NamedReference kNamedReferences[] = {
    {u"&amp;", u'&'},   {u"&apos;", u'\''},  {u"&gt;", u'>'},      {u"&lt;", u'<'},      {u"&quot;", u'"'},
    {u"&shy;", u'-'},   {u"&nbsp;", 0x3000}, {u"&raquo;", 0x00BB}, {u"&laquo;", 0x00AB}, {u"&copy;", 0x00A9},
    {u"&reg;", 0x00AE}, {u"&yen;", 0x00A5},  {u"&&", u'&'},
};

constexpr int kMaxReferenceDigits = 7;

int DigitValue(WCHAR ch, bool hexadecimal)
{
    if (!hexadecimal)
        return static_cast<int>(ch) - '0'; // other characters are not rejected
    return HexDigitValue(ch);
}

// A reference "&#digits;" or "&#xdigits;" at position; false when no ";" follows within the digit limit or
// before the end of the text.
bool DecodeNumericReference(std::u16string_view text, int position, WCHAR& out, int& next)
{
    const int length = static_cast<int>(text.size());
    int start = position + 2;
    const bool hexadecimal = start < length && (text[start] == u'x' || text[start] == u'X');
    if (hexadecimal)
        ++start;
    std::uint32_t value = 0;
    for (int i = 0; i <= kMaxReferenceDigits; ++i)
    {
        const int index = start + i;
        if (index >= length)
            return false;
        if (text[index] == u';')
        {
            out = static_cast<WCHAR>(value);
            next = index + 1;
            return true;
        }
        if (i == kMaxReferenceDigits)
            return false;
        value = (value * (hexadecimal ? 16 : 10) +
                 static_cast<std::uint32_t>(DigitValue(text[index], hexadecimal))) &
                0xFFFF;
    }
    return false;
}

// A name of HTML's own ("&rsquo;") at position; false when none ends with ";" there.
bool DecodeHtmlName(std::u16string_view text, int position, WCHAR& out, int& next)
{
    const std::u16string_view rest =
        text.substr(static_cast<size_t>(position) + 1, kLongestHtmlEntityName + 1);
    const size_t end = rest.find(u';');
    if (end == std::u16string_view::npos || !FindHtmlEntity(rest.substr(0, end), out))
        return false;
    next = position + static_cast<int>(end) + 2;
    return true;
}

} // namespace

int DecodeEntityAt(std::u16string_view text, int position, WCHAR& out)
{
    if (position < 0 || position >= static_cast<int>(text.size()))
    {
        out = 0;
        return position + 1;
    }
    out = text[position];
    if (out != u'&')
        return position + 1;
    if (position + 1 < static_cast<int>(text.size()) && text[position + 1] == u'#')
    {
        int next = 0;
        if (DecodeNumericReference(text, position, out, next))
            return next;
        out = u'&';
        return position + 1;
    }
    const std::u16string_view rest = text.substr(static_cast<size_t>(position));
    for (const NamedReference& reference : kNamedReferences)
    {
        if (rest.starts_with(reference.text))
        {
            out = reference.ch;
            return position + static_cast<int>(reference.text.size());
        }
    }
    int next = 0;
    if (DecodeHtmlName(text, position, out, next))
        return next;
    return position + 1;
}

void DecodeEntities(std::u16string_view text, CString& out)
{
    std::u16string result;
    result.reserve(text.size());
    const int length = static_cast<int>(text.size());
    for (int position = 0; position < length && text[position] != 0;)
    {
        WCHAR ch = 0;
        position = DecodeEntityAt(text, position, ch);
        // NOTE: a reference to zero is dropped too, so that no text carries a zero that would cut it short.
        if (ch != u'\r' && ch != u'\n' && ch != 0)
            result += ch;
    }
    out = CString(std::move(result));
}
