#include "platform/kernel/Guid.h"

#include <cstring>
#include <iterator>

namespace
{

constexpr int kGuidCharacters = 38; // without the zero

// The hexadecimal digits of each group; the numbers are written high digit first, so the text's digits are
// the bytes of Data1, Data2 and Data3 from the high end, then those of Data4 in order.
constexpr int kGroupDigits[] = {8, 4, 4, 4, 12};

int DigitValue(OLECHAR ch)
{
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    return -1;
}

// The 32 digits of the text in order, or false when it is not of the GUID form.
bool ReadDigits(LPCOLESTR text, BYTE (&digits)[32])
{
    if (text[0] != u'{')
        return false;
    int at = 1;
    int digit = 0;
    for (size_t group = 0; group < std::size(kGroupDigits); ++group)
    {
        if (group > 0 && text[at++] != u'-')
            return false;
        for (int i = 0; i < kGroupDigits[group]; ++i)
        {
            const int value = DigitValue(text[at++]);
            if (value < 0)
                return false;
            digits[digit++] = static_cast<BYTE>(value);
        }
    }
    return text[at] == u'}' && text[at + 1] == u'\0';
}

} // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR text, int maxCharacters)
{
    if (!text || maxCharacters <= kGuidCharacters)
        return 0;
    BYTE bytes[16];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(guid.Data1 >> (24 - 8 * i));
    bytes[4] = static_cast<BYTE>(guid.Data2 >> 8);
    bytes[5] = static_cast<BYTE>(guid.Data2);
    bytes[6] = static_cast<BYTE>(guid.Data3 >> 8);
    bytes[7] = static_cast<BYTE>(guid.Data3);
    std::memcpy(bytes + 8, guid.Data4, 8);
    constexpr char kHex[] = "0123456789ABCDEF";
    int at = 0;
    int byte = 0;
    text[at++] = u'{';
    for (size_t group = 0; group < std::size(kGroupDigits); ++group)
    {
        if (group > 0)
            text[at++] = u'-';
        for (int i = 0; i < kGroupDigits[group] / 2; ++i, ++byte)
        {
            text[at++] = static_cast<OLECHAR>(kHex[bytes[byte] >> 4]);
            text[at++] = static_cast<OLECHAR>(kHex[bytes[byte] & 0xF]);
        }
    }
    text[at++] = u'}';
    text[at++] = u'\0';
    return at;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (!clsid)
        return E_INVALIDARG;
    *clsid = GUID_NULL;
    BYTE digits[32];
    if (!text || !ReadDigits(text, digits))
        return CO_E_CLASSSTRING;
    BYTE bytes[16];
    for (int i = 0; i < 16; ++i)
        bytes[i] = static_cast<BYTE>(digits[2 * i] << 4 | digits[2 * i + 1]);
    clsid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                   static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    clsid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    clsid->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
    std::memcpy(clsid->Data4, bytes + 8, 8);
    return S_OK;
}
