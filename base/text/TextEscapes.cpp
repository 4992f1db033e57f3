/*
 * Escapes text for HTML, URLs and dumps, building the result in one pass over the input. The URL
 * functions work on UTF-8 bytes, so one character may become several escapes, while HtmlEscape
 * works on code points and EscapeLineEnds on single UTF-16 units. Both URL encoders share
 * PercentEncode and differ in the characters they keep and the case of the hex digits.
 */
#include "base/text/TextEscapes.h"

#include "base/text/CharClasses.h"
#include "base/text/TextConversion.h"

namespace
{

// Percent-encodes the UTF-8 form: kept bytes as they are, CR and LF as "%0D" and "%0A", the rest with the
// digits.
template <class Keep> CString PercentEncode(const CString& text, Keep keep, const WCHAR* byteFormat)
{
    const std::string bytes = ToUtf8String(text);
    CString out;
    out.Preallocate(static_cast<int>(bytes.size()));
    for (char c : bytes)
    {
        const auto byte = static_cast<unsigned char>(c);
        // The range test comes first because a byte of a multi-byte character, widened to a WCHAR,
        // would pose as a character of its own. U+00E9 is the bytes C3 A9 and takes two escapes.
        if (byte < 0x80 && keep(static_cast<WCHAR>(byte)))
            out += static_cast<WCHAR>(byte);
        else if (byte == '\r')
            out += u"%0D";
        else if (byte == '\n')
            out += u"%0A";
        else
            out.AppendFormat(byteFormat, static_cast<int>(byte));
    }
    return out;
}

} // namespace

CString HtmlEscape(const CString& text, bool escapeQuotes)
{
    const std::u16string& units = text.Str();
    CString out;
    for (size_t index = 0; index < units.size();)
    {
        // NextCodePoint moves index forward, which is why the loop has no step of its own. A
        // surrogate pair gives one entity: U+1F600 becomes "&#128512;".
        const char32_t codePoint = NextCodePoint(units, index);
        if (codePoint == u'>')
            out += u"&gt;";
        else if (codePoint == u'<')
            out += u"&lt;";
        else if (codePoint == u'&')
            out += u"&amp;";
        else if (codePoint == u'"' && escapeQuotes)
            out += u"&quot;";
        else if (codePoint < 128)
            out += static_cast<WCHAR>(codePoint);
        else
            out.AppendFormat(u"&#%u;", static_cast<unsigned>(codePoint));
    }
    return out;
}

CString UrlEncode(const CString& text)
{
    // The format pads to two digits, so byte 9 gives "%09". CR and LF bypass it and keep their
    // upper-case form here too.
    return PercentEncode(
        text,
        [](WCHAR ch) { return IsAsciiAlnum(ch) || ch == u'.' || ch == u'-' || ch == u'_' || ch == u'*'; },
        u"%%%2.2x");
}

CString UrlEncodeLoose(const CString& text)
{
    // The separators of a URL are kept, so a whole address keeps its structure. "%" is not among
    // them: "%20" becomes "%2520".
    static constexpr std::u16string_view kKept = u"*,-./:=?~&@+;$!()_";
    return PercentEncode(
        text, [](WCHAR ch) { return IsAsciiAlnum(ch) || kKept.find(ch) != std::u16string_view::npos; },
        u"%%%2.2X");
}

CString UrlDecode(const CString& text)
{
    const std::string bytes = ToUtf8String(text);
    // Bytes are gathered before the conversion because one character may span several escapes, as
    // in "%C3%A9".
    std::string decoded;
    decoded.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i++)
    {
        // Both digits must lie within the text, so "%4" at the end is copied unchanged.
        if (bytes[i] == '%' && i + 2 < bytes.size() &&
            IsHexDigitChar(static_cast<unsigned char>(bytes[i + 1])) &&
            IsHexDigitChar(static_cast<unsigned char>(bytes[i + 2])))
        {
            // "%41" gives 4 * 16 + 1 = 65, the letter A.
            decoded += static_cast<char>(HexDigitValue(static_cast<unsigned char>(bytes[i + 1])) * 16 +
                                         HexDigitValue(static_cast<unsigned char>(bytes[i + 2])));
            // The loop's own step passes the third character. Decoded bytes are not scanned again,
            // so "%2541" ends as "%41".
            i += 2;
        }
        else
            decoded += bytes[i];
    }
    return Utf8ToString(decoded);
}

CString EscapeLineEnds(const CString& text)
{
    CString out;
    for (WCHAR ch : text.Str())
    {
        if (ch == u'\n')
            out += u"\\n";
        else if (ch == u'\r')
            out += u"\\r";
        else
            out += ch;
    }
    return out;
}
