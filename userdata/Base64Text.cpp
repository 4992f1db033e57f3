/*
 * Turns bytes into padded Base64 text and back, three bytes against four characters at a time.
 * Both directions pass through a 24-bit group: the encoder cuts it into 6-bit digits from the top,
 * the decoder shifts digits in and takes bytes out from the top. DigitValue has to stay the exact
 * inverse of kAlphabet, or text written earlier no longer decodes.
 */
#include "userdata/Base64Text.h"

namespace
{

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int DigitValue(WCHAR unit)
{
    if (unit >= u'A' && unit <= u'Z')
        return unit - u'A';
    if (unit >= u'a' && unit <= u'z')
        return unit - u'a' + 26;
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0' + 52;
    if (unit == u'+')
        return 62;
    return unit == u'/' ? 63 : -1;
}

} // namespace

CString EncodeBase64(const std::string& bytes)
{
    std::u16string text;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const size_t left = bytes.size() - i;
        const unsigned group = static_cast<unsigned char>(bytes[i]) << 16 |
                               (left > 1 ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
                               (left > 2 ? static_cast<unsigned char>(bytes[i + 2]) : 0);
        // With one byte left, digits 0 and 1 come from the alphabet and digits 2 and 3 become "=".
        for (size_t digit = 0; digit < 4; digit++)
            text +=
                digit <= left ? static_cast<char16_t>(kAlphabet[(group >> (18 - 6 * digit)) & 0x3F]) : u'=';
    }
    return CString(std::move(text));
}

bool DecodeBase64(const CString& text, std::string& bytes)
{
    const std::u16string& units = text.Str();
    if (units.size() % 4 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < units.size(); i += 4)
    {
        const bool last = i + 4 == units.size();
        // Only the last four characters may be padded; an earlier "=" reaches DigitValue and
        // fails. "TQ==" has padding 2 and gives the single byte 0x4D.
        const int padding =
            last ? (units[i + 3] == u'=') + (units[i + 2] == u'=' && units[i + 3] == u'=') : 0;
        unsigned group = 0;
        for (size_t digit = 0; digit < 4; digit++)
        {
            const int value = digit >= static_cast<size_t>(4 - padding) ? 0 : DigitValue(units[i + digit]);
            if (value < 0)
                return false;
            group = group << 6 | static_cast<unsigned>(value);
        }
        for (int byte = 0; byte < 3 - padding; byte++)
            bytes += static_cast<char>((group >> (16 - 8 * byte)) & 0xFF);
    }
    return true;
}
