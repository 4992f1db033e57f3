/*
 * Converts text between UTF-16 and either UTF-8 or GBK, for both directions of the public API.
 * Each call checks its arguments, turns a length of -1 into a count that includes the terminator,
 * builds the whole result in a growing string and leaves it to Deliver to copy or just count it.
 * UTF-8 is worked out by arithmetic, while GBK reads tables that callers share and the first GBK
 * conversion builds. Failures set the last error and answer 0, and the two entry points catch
 * std::bad_alloc so that running out of memory is reported the same way.
 */
#include "platform/kernel/CodePage.h"

#include "platform/kernel/LastError.h"

#include <iconv.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace
{

constexpr char16_t kReplacement = 0xFFFD;
constexpr int kMaxLength = 0x7FFFFFFF;

// Code page 936 as two tables built once from glibc's GBK converter: bytes to UTF-16 and UTF-16 to bytes.
class GbkTables
{
public:
    static const GbkTables* Get()
    {
        // The language runs this initialiser once even when threads race to it. A null from a
        // failed build is kept too, so later calls do not try again.
        static const std::unique_ptr<GbkTables> tables = Build();
        return tables.get();
    }

    // The character of a single byte 0x80-0xFF or of a pair (lead 0x81-0xFE, trail 0x40-0xFE); 0 when
    // undecodable.
    char16_t Single(unsigned char byte) const { return m_single[byte - 0x80]; }
    char16_t Pair(unsigned char lead, unsigned char trail) const
    {
        // These bounds keep the index inside m_pairs: 0x81 0x40 is cell 0, and 0xFE 0xFE is 125 *
        // 191 + 190 = 24065, the last one.
        if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
            return 0;
        return m_pairs[(lead - 0x81) * kTrails + (trail - 0x40)];
    }
    // The bytes of a character at or above 0x80 (a pair has its lead in the high byte); 0 when GBK has none.
    unsigned short Encode(char16_t ch) const { return m_encode[ch]; }

private:
    // The 191 trails 0x40 to 0xFE. 0x7F keeps an unused cell so that the index stays a plain
    // subtraction.
    static constexpr int kTrails = 0xFF - 0x40;

    static std::unique_ptr<GbkTables> Build()
    {
        // Naming the byte order keeps iconv from writing a byte order mark, and it fixes the order
        // that DecodeOne and Fill use when they join and split units.
        iconv_t decoder = iconv_open("UTF-16LE", "GBK");
        iconv_t encoder = iconv_open("GBK", "UTF-16LE");
        std::unique_ptr<GbkTables> tables;
        if (decoder != reinterpret_cast<iconv_t>(-1) && encoder != reinterpret_cast<iconv_t>(-1))
        {
            // The parentheses and the member initialisers zero every cell, and 0 is what the
            // lookups read as "none".
            tables.reset(new (std::nothrow) GbkTables());
            if (tables)
                tables->Fill(decoder, encoder);
        }
        if (decoder != reinterpret_cast<iconv_t>(-1))
            iconv_close(decoder);
        if (encoder != reinterpret_cast<iconv_t>(-1))
            iconv_close(encoder);
        return tables;
    }

    // One whole conversion of a short input; false when iconv refuses any of it.
    static bool Convert(iconv_t converter, const char* input, size_t inputLength, char* output,
                        size_t& outputLength)
    {
        // Puts the converter back into its initial state, since one descriptor serves thousands of
        // conversions, failed ones among them.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(input);
        char* out = output;
        size_t outLeft = outputLength;
        // iconv moves the pointers and counts the lengths down, so input left over means an
        // incomplete character.
        if (iconv(converter, &in, &inputLength, &out, &outLeft) == static_cast<size_t>(-1) ||
            inputLength != 0)
            return false;
        // On entry outputLength is the capacity; on success it becomes the number of bytes
        // written.
        outputLength -= outLeft;
        return true;
    }

    static char16_t DecodeOne(iconv_t decoder, const char* bytes, size_t length)
    {
        unsigned char units[8];
        size_t produced = sizeof units;
        // A table cell holds one UTF-16 unit, so a result of any size but two bytes counts as
        // undecodable.
        if (!Convert(decoder, bytes, length, reinterpret_cast<char*>(units), produced) || produced != 2)
            return 0;
        return static_cast<char16_t>(units[0] | (units[1] << 8));
    }

    void Fill(iconv_t decoder, iconv_t encoder)
    {
        for (int byte = 0x80; byte <= 0xFF; byte++)
        {
            const char input = static_cast<char>(byte);
            m_single[byte - 0x80] = DecodeOne(decoder, &input, 1);
        }
        for (int lead = 0x81; lead <= 0xFE; lead++)
        {
            for (int trail = 0x40; trail <= 0xFE; trail++)
            {
                const char input[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                m_pairs[(lead - 0x81) * kTrails + (trail - 0x40)] =
                    trail == 0x7F ? 0 : DecodeOne(decoder, input, 2);
            }
        }
        for (int ch = 0x80; ch <= 0xFFFF; ch++)
        {
            // Surrogates are not characters by themselves; their cells stay 0, which sends
            // EncodeGbk to the default character.
            if (ch >= 0xD800 && ch <= 0xDFFF)
                continue;
            const char input[2] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8)};
            unsigned char bytes[4];
            size_t produced = sizeof bytes;
            if (!Convert(encoder, input, 2, reinterpret_cast<char*>(bytes), produced))
                continue;
            // Values below 0x100 stand for one byte and larger ones for a pair, which is how
            // EncodeGbk tells them apart. A one-byte answer in the ASCII range is not stored, so
            // such a character counts as having no encoding.
            if (produced == 1 && bytes[0] >= 0x80)
                m_encode[ch] = bytes[0];
            else if (produced == 2)
                m_encode[ch] = static_cast<unsigned short>((bytes[0] << 8) | bytes[1]);
        }
    }

    char16_t m_single[0x80] = {};
    char16_t m_pairs[126 * kTrails] = {};
    unsigned short m_encode[0x10000] = {};
};

enum class Invalid
{
    Replace,
    Fail
};

bool IsContinuation(unsigned char byte, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return byte >= low && byte <= high;
}

// RFC 3629 4 and the Unicode standard 3.9 table 3-7: the bounds of the second byte after each lead byte, and
// how many continuation bytes follow it; 0 for a byte that cannot start a character.
int SequenceShape(unsigned char lead, unsigned char& low, unsigned char& high)
{
    low = 0x80;
    high = 0xBF;
    // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they fall through to 0, as do
    // stray continuation bytes and leads above 0xF4.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
    {
        // A second byte below 0xA0 would spell a value under 0x800, which has a shorter form.
        if (lead == 0xE0)
            low = 0xA0;
        // A second byte from 0xA0 up would spell a surrogate, 0xD800 to 0xDFFF.
        if (lead == 0xED)
            high = 0x9F;
        return 2;
    }
    if (lead >= 0xF0 && lead <= 0xF4)
    {
        // Below 0x90 the value would be under 0x10000 and overlong; after 0xF4, anything above
        // 0x8F would pass 0x10FFFF.
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
        return 3;
    }
    return 0;
}

void AppendCodePoint(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000)
    {
        out += static_cast<char16_t>(codePoint);
        return;
    }
    // Splits the remaining 20 bits into two halves: U+1F600 leaves 0xF600, whose upper part 0x3D
    // gives 0xD83D and whose lower part 0x200 gives 0xDE00.
    codePoint -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
    out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
}

// False on ill-formed input when asked to fail; otherwise one U+FFFD per maximal ill-formed subpart.
bool DecodeUtf8(const unsigned char* bytes, size_t length, Invalid invalid, std::u16string& out)
{
    size_t index = 0;
    while (index < length)
    {
        const unsigned char lead = bytes[index];
        if (lead < 0x80)
        {
            out += static_cast<char16_t>(lead);
            index++;
            continue;
        }
        unsigned char low;
        unsigned char high;
        const int following = SequenceShape(lead, low, high);
        // Keeps the payload bits of the lead; each continuation byte then adds six. E4 B8 AD gives
        // 4, then 0x138, then 0x4E2D. With no bytes following the value is not used.
        char32_t codePoint = following == 1 ? lead & 0x1F : following == 2 ? lead & 0x0F : lead & 0x07;
        size_t next = index + 1;
        int taken = 0;
        // Stops before the first byte that does not fit, and that byte is then read as a new lead:
        // E4 B8 41 gives one U+FFFD and then "A".
        while (taken < following && next < length && IsContinuation(bytes[next], low, high))
        {
            codePoint = (codePoint << 6) | (bytes[next] & 0x3F);
            next++;
            taken++;
            // Only the second byte has narrowed bounds; later ones use the full continuation
            // range.
            low = 0x80;
            high = 0xBF;
        }
        if (following == 0 || taken < following)
        {
            if (invalid == Invalid::Fail)
                return false;
            out += kReplacement;
        }
        else
            AppendCodePoint(out, codePoint);
        index = next;
    }
    return true;
}

bool DecodeGbk(const GbkTables& tables, const unsigned char* bytes, size_t length, Invalid invalid,
               std::u16string& out)
{
    size_t index = 0;
    while (index < length)
    {
        const unsigned char byte = bytes[index];
        char16_t ch = byte;
        size_t used = 1;
        if (byte >= 0x80)
        {
            // The reading as a lone byte stands unless a possible trail follows. A lead at the end
            // of the input, or before a byte that cannot be a trail, is therefore judged alone and
            // the next byte is read for itself.
            ch = tables.Single(byte);
            if (IsDBCSLeadByte(byte) && index + 1 < length && bytes[index + 1] >= 0x40 &&
                bytes[index + 1] != 0x7F && bytes[index + 1] != 0xFF)
            {
                ch = tables.Pair(byte, bytes[index + 1]);
                // WHATWG Encoding 10.2.1 (gb18030 decoder): an ASCII trail of an undecodable pair is read
                // again.
                used = ch == 0 && bytes[index + 1] < 0x80 ? 1 : 2;
            }
        }
        // A zero byte decodes to 0 legitimately, for example the converted terminator, so only a
        // nonzero byte with a 0 result is an error.
        if (ch == 0 && byte != 0)
        {
            if (invalid == Invalid::Fail)
                return false;
            ch = kReplacement;
        }
        out += ch;
        index += used;
    }
    return true;
}

bool IsHighSurrogate(char16_t ch)
{
    return ch >= 0xD800 && ch <= 0xDBFF;
}
bool IsLowSurrogate(char16_t ch)
{
    return ch >= 0xDC00 && ch <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80)
        out += static_cast<char>(codePoint);
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        // U+20AC gives E2 82 AC: the top four bits, then two groups of six.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

bool EncodeUtf8(const char16_t* text, size_t length, Invalid invalid, std::string& out)
{
    for (size_t index = 0; index < length; index++)
    {
        const char16_t ch = text[index];
        if (IsHighSurrogate(ch) && index + 1 < length && IsLowSurrogate(text[index + 1]))
        {
            // Reverses the split in AppendCodePoint: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            AppendUtf8(out,
                       0x10000 + ((static_cast<char32_t>(ch) - 0xD800) << 10) + (text[index + 1] - 0xDC00));
            index++;
        }
        else if (IsHighSurrogate(ch) || IsLowSurrogate(ch))
        {
            // Reached by a high surrogate with no low one after it, or a low one with no high one
            // before it.
            if (invalid == Invalid::Fail)
                return false;
            AppendUtf8(out, kReplacement);
        }
        else
            AppendUtf8(out, ch);
    }
    return true;
}

void EncodeGbk(const GbkTables& tables, const char16_t* text, size_t length, char defaultChar,
               bool& usedDefault, std::string& out)
{
    for (size_t index = 0; index < length; index++)
    {
        const char16_t ch = text[index];
        if (ch < 0x80)
        {
            out += static_cast<char>(ch);
            continue;
        }
        const unsigned short bytes = tables.Encode(ch);
        if (bytes == 0)
        {
            out += defaultChar;
            usedDefault = true;
            if (IsHighSurrogate(ch) && index + 1 < length && IsLowSurrogate(text[index + 1]))
                index++; // one character, one default
        }
        else if (bytes < 0x100)
            out += static_cast<char>(bytes);
        else
        {
            out += static_cast<char>(bytes >> 8);
            out += static_cast<char>(bytes & 0xFF);
        }
    }
}

bool IsSupported(UINT codePage)
{
    // The callers send whatever passes here and is not CP_UTF8 to the GBK tables, so a further
    // code page needs its own branch there as well.
    return codePage == CP_UTF8 || codePage == CP_GBK || codePage == CP_ACP;
}

int Fail(DWORD error)
{
    SetLastError(error);
    return 0;
}

// Hands the converted units to the caller's buffer, or their count when the buffer's length is 0.
template <class Unit, class Text> int Deliver(const Text& converted, Unit* output, int outputLength)
{
    // Keeps the count within int, the type of the answer.
    if (converted.size() > static_cast<size_t>(kMaxLength))
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    const int count = static_cast<int>(converted.size());
    // A size query ends before output is touched, so output may be null here.
    if (outputLength == 0)
        return count;
    // A buffer that is too small is left untouched, with no partial text. No terminator is added
    // either: it is there only if the input length covered it.
    if (count > outputLength)
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(output, converted.data(), converted.size() * sizeof(Unit));
    return count;
}

} // namespace

UINT GetACP()
{
    return CP_GBK;
}

// 0x80 and 0xFF are left out: DecodeGbk takes them as single bytes.
BOOL IsDBCSLeadByte(BYTE testChar)
{
    return testChar >= 0x81 && testChar <= 0xFE;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByteStr, int multiByteLength, LPWSTR wideStr,
                        int wideLength)
{
    if (!IsSupported(codePage) || !multiByteStr || multiByteLength == 0 || multiByteLength < -1 ||
        wideLength < 0 || (wideLength > 0 && !wideStr))
        return Fail(ERROR_INVALID_PARAMETER);
    const size_t length =
        multiByteLength == -1 ? std::strlen(multiByteStr) + 1 : static_cast<size_t>(multiByteLength);
    const auto* bytes = reinterpret_cast<const unsigned char*>(multiByteStr);
    const Invalid invalid = (flags & MB_ERR_INVALID_CHARS) ? Invalid::Fail : Invalid::Replace;
    try
    {
        std::u16string converted;
        bool valid;
        if (codePage == CP_UTF8)
            valid = DecodeUtf8(bytes, length, invalid, converted);
        else
        {
            const GbkTables* tables = GbkTables::Get();
            if (!tables)
                return Fail(ERROR_INVALID_PARAMETER);
            valid = DecodeGbk(*tables, bytes, length, invalid, converted);
        }
        // Decoding finishes before the buffer size is looked at, so ill-formed input is reported
        // even for a size query or a small buffer.
        if (!valid)
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        return Deliver(converted, wideStr, wideLength);
    }
    catch (const std::bad_alloc&)
    {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideStr, int wideLength, LPSTR multiByteStr,
                        int multiByteLength, LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (!IsSupported(codePage) || !wideStr || wideLength == 0 || wideLength < -1 || multiByteLength < 0 ||
        (multiByteLength > 0 && !multiByteStr))
        return Fail(ERROR_INVALID_PARAMETER);
    if (codePage == CP_UTF8 && (defaultChar || usedDefaultChar))
        return Fail(ERROR_INVALID_PARAMETER);
    const size_t length =
        wideLength == -1 ? std::char_traits<char16_t>::length(wideStr) + 1 : static_cast<size_t>(wideLength);
    try
    {
        std::string converted;
        if (codePage == CP_UTF8)
        {
            // The flag is read only on this path; GBK has the default character instead of a
            // failure.
            const Invalid invalid = (flags & WC_ERR_INVALID_CHARS) ? Invalid::Fail : Invalid::Replace;
            if (!EncodeUtf8(wideStr, length, invalid, converted))
                return Fail(ERROR_NO_UNICODE_TRANSLATION);
        }
        else
        {
            const GbkTables* tables = GbkTables::Get();
            if (!tables)
                return Fail(ERROR_INVALID_PARAMETER);
            bool usedDefault = false;
            EncodeGbk(*tables, wideStr, length, defaultChar ? defaultChar[0] : '?', usedDefault, converted);
            // Set before Deliver runs, so the caller gets it for a size query or a buffer that is
            // too small, too.
            if (usedDefaultChar)
                *usedDefaultChar = usedDefault ? TRUE : FALSE;
        }
        return Deliver(converted, multiByteStr, multiByteLength);
    }
    catch (const std::bad_alloc&)
    {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
}
