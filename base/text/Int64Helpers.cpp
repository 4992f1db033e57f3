/*
 * Converts 64-bit values between byte orders, widths and text.
 */
#include "base/text/Int64Helpers.h"

#include <cstring>

std::uint64_t ToNetworkOrder64(std::uint64_t value)
{
    unsigned char bytes[8];
    // Shifting instead of copying memory gives the same byte layout on every host: 1 becomes seven
    // zero bytes, then 01.
    for (int i = 0; i < 8; i++)
        bytes[i] = static_cast<unsigned char>(value >> (56 - 8 * i));
    std::uint64_t ordered;
    static_assert(sizeof ordered == sizeof bytes);
    std::memcpy(&ordered, bytes, sizeof bytes);
    return ordered;
}

std::int64_t Int64FromInt(std::int32_t value)
{
    return value;
}

std::int64_t Int64FromUInt(std::uint32_t value)
{
    return value;
}

void SetInt64Unset(std::int64_t& value)
{
    value = -1;
}

void Int64ToHexReversed(std::uint64_t value, CString& out)
{
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text(16, u'0');
    // Runs through all 16 digits even once the value is 0, so the text has a fixed width.
    for (size_t i = 0; i < 16; i++, value >>= 4)
        text[i] = digits[value & 15];
    out = CString(std::move(text));
}
