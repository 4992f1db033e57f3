/*
 * Checks the conversions between UTF-16 and the UTF-8 and GBK code pages against iconv where it
 * can serve as reference, and against fixed tables for malformed input. ToWide and ToBytes wrap
 * the two Win32 calls, asking for the size first and then converting, so most tests also check
 * that both calls give the same count. The remaining tests call the functions directly for strict
 * flags, default characters, terminators and error codes. The last error is cleared before the
 * strict and refused calls, so an old value cannot pass for a new one.
 */
#include "platform/kernel/CodePage.h"

#include "platform/kernel/LastError.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

namespace
{

// glibc's converter as the independent reference; false when it refuses the input.
bool ViaIconv(const char* to, const char* from, const std::string& input, std::string& output)
{
    iconv_t converter = iconv_open(to, from);
    // iconv_open reports failure as -1 cast to its handle type, not as null.
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    // Four bytes per input byte exceeds what these conversions need, as one byte of UTF-8 or GBK
    // gives at most two of UTF-16. The extra 16 keep the buffer from being empty.
    std::vector<char> buffer(input.size() * 4 + 16);
    // iconv asks for a non-const pointer but does not write to the input.
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* out = buffer.data();
    size_t outLeft = buffer.size();
    // iconv moves the pointers and lowers both counts as it goes. Success requires no error and no
    // input left over.
    const bool ok = iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(converter);
    // What was written is the buffer's size less the space left. After a failure this is just the
    // part converted so far, so callers go by the result.
    output.assign(buffer.data(), buffer.size() - outLeft);
    return ok;
}

// Joins two bytes into one unit, low byte first: 1F 04 becomes 0x041F. The casts to unsigned char
// stop bytes from 0x80 up from being sign-extended into the high half. An odd last byte is
// dropped.
std::u16string FromUtf16le(const std::string& bytes)
{
    std::u16string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

// Our conversions by the size-query-then-convert protocol the program uses.
std::u16string ToWide(UINT codePage, const std::string& bytes, DWORD flags = 0)
{
    // A null buffer of size 0 makes the call return the length it needs. The input length is
    // explicit, so no terminator is counted. When the answer is 0, the second call is skipped and
    // the text is empty.
    const int needed =
        MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string text(static_cast<size_t>(needed), u'\0');
    if (needed > 0)
    {
        EXPECT_EQ(needed, MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()),
                                              text.data(), needed));
    }
    return text;
}

// Works as ToWide does, in the other direction. usedDefault goes to both calls, so the caller sees
// what the last one made stored there.
std::string ToBytes(UINT codePage, const std::u16string& text, DWORD flags = 0, BOOL* usedDefault = nullptr)
{
    const int needed = WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0, nullptr, usedDefault);
    std::string bytes(static_cast<size_t>(needed), '\0');
    if (needed > 0)
    {
        EXPECT_EQ(needed, WideCharToMultiByte(codePage, flags, text.data(), static_cast<int>(text.size()),
                                              bytes.data(), needed, nullptr, usedDefault));
    }
    return bytes;
}

// Each text has to be representable in GBK, or the iconv step that prepares the reference fails.
// Between them they mix one-byte and two-byte characters.
const char* const kTexts[] = {
    "plain ASCII, 123 ~!@#",
    "Новости и погода: Москва, Санкт-Петербург — ёлка, ЁЖИК",
    "新闻 天气 体育 财经；中华人民共和国（北京）",
    "混合 mixed Кириллица 汉字 €",
};

// iconv turns the UTF-8 text into UTF-16 and that into GBK. These two results are the expected
// values for our conversions in both directions.
TEST(CodePage, AgreesWithIconvOnCyrillicAndChinese)
{
    for (const char* utf8 : kTexts)
    {
        SCOPED_TRACE(utf8);
        std::string utf16le;
        ASSERT_TRUE(ViaIconv("UTF-16LE", "UTF-8", utf8, utf16le));
        const std::u16string expected = FromUtf16le(utf16le);
        EXPECT_EQ(expected, ToWide(CP_UTF8, utf8));
        EXPECT_EQ(utf8, ToBytes(CP_UTF8, expected));

        std::string gbk;
        ASSERT_TRUE(ViaIconv("GBK", "UTF-16LE", utf16le, gbk));
        // Starts as TRUE, so the check below passes only if the conversion itself stored FALSE.
        BOOL usedDefault = TRUE;
        EXPECT_EQ(gbk, ToBytes(CP_GBK, expected, 0, &usedDefault));
        EXPECT_FALSE(usedDefault);
        EXPECT_EQ(expected, ToWide(CP_GBK, gbk));
        // CP_ACP has to behave as GBK, in line with GetACP returning 936.
        EXPECT_EQ(expected, ToWide(CP_ACP, gbk));
    }
}

// Covers 126 lead bytes with 190 second bytes each, 23,940 pairs in all.
TEST(CodePage, EveryGbkPairDecodesAsIconvDoes)
{
    for (int lead = 0x81; lead <= 0xFE; lead++)
    {
        for (int trail = 0x40; trail <= 0xFE; trail++)
        {
            // 0x7F is no second byte in GBK; the table of undecodable input below covers it.
            if (trail == 0x7F)
                continue;
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            std::string reference;
            // Undecodable: one replacement, or one and the ASCII second byte itself.
            const std::u16string undecodable =
                trail < 0x80 ? u"\uFFFD" + std::u16string(1, char16_t(trail)) : u"\uFFFD";
            // When iconv refuses a pair, the expectation follows from the second byte: 81 40 would
            // give U+FFFD and '@', while a second byte from 0x80 up is swallowed by the one
            // replacement.
            const std::u16string expected =
                ViaIconv("UTF-16LE", "GBK", pair, reference) ? FromUtf16le(reference) : undecodable;
            const std::u16string decoded = ToWide(CP_GBK, pair);
            // FAIL leaves the test at the first mismatch, which keeps a broken table from flooding
            // the log.
            if (decoded != expected)
                FAIL() << std::hex << "pair " << lead << " " << trail;
        }
    }
}

// A run of bytes that could still have begun a character counts as one error. E2 82 is a proper
// start of a three-byte character and gives one U+FFFD; in E0 80 AF the 80 may not follow E0, so
// each of the three bytes gets its own.
TEST(CodePage, IllFormedUtf8BecomesOneReplacementPerMaximalSubpart)
{
    struct Row
    {
        const char* bytes;
        std::u16string expected;
    };
    const Row rows[] = {
        {"\x80", u"\uFFFD"},
        {"z\xC0\xAFz", u"z\uFFFD\uFFFDz"},                 // overlong lead bytes never start a character
        {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte form
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},           // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"}, // above U+10FFFF
        {"\xE2\x82", u"\uFFFD"},                           // truncated at the end
        {"\xE2\x82Z", u"\uFFFDZ"},                         // the next character survives
        {"\xF0\x9F\x98\xE2\x82\xAC", u"\uFFFD€"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"}, // a surrogate pair
        {"\xFF\xFE", u"\uFFFD\uFFFD"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(row.expected, ToWide(CP_UTF8, row.bytes));
        SetLastError(ERROR_SUCCESS);
        // The expected text also decides the strict result: a row with U+FFFD must be refused, and
        // any other must return its length in units, which is 2 for the surrogate pair.
        const bool wellFormed = row.expected.find(u'\uFFFD') == std::u16string::npos;
        const int length = static_cast<int>(std::string(row.bytes).size());
        EXPECT_EQ(wellFormed ? static_cast<int>(row.expected.size()) : 0,
                  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, row.bytes, length, nullptr, 0));
        if (!wellFormed)
        {
            EXPECT_EQ(ERROR_NO_UNICODE_TRANSLATION, GetLastError());
        }
    }
}

// A byte that cannot complete a pair is decoded again on its own. In B0 30 the 30 lies below 0x40,
// so it comes out as '0' after the replacement and is not lost.
TEST(CodePage, UndecodableGbkBecomesReplacementWithoutEatingAscii)
{
    struct Row
    {
        const char* bytes;
        std::u16string expected;
    };
    const Row rows[] = {
        {"\x81", u"\uFFFD"},   // lead byte at the end
        {"\xA1 ", u"\uFFFD "}, // a space cannot follow a lead byte and stays itself
        {"\xB0\x30x", u"\uFFFD0x"},    {"\xA1\x7F", u"\uFFFD\x7F"}, {"\xFFz", u"\uFFFDz"}, {"\x80", u"€"},
        {"\xA2\xE3z", u"\uFFFDz"}, // well-shaped but unassigned pair: one replacement
        {"\xA1@z", u"\uFFFD@z"},   // unassigned with an ASCII second byte: the ASCII byte survives
        {"\xC4\xE3\xBA\xC3", u"你好"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.bytes);
        const std::string bytes = row.bytes;
        std::string reference;
        if (!ViaIconv("UTF-16LE", "GBK", bytes, reference))
        {
            ASSERT_NE(std::u16string::npos, row.expected.find(u'\uFFFD'));
        }
        EXPECT_EQ(row.expected, ToWide(CP_GBK, bytes));
        // None of the rows contains U+FFFD as real input, so finding it in the expected text means
        // that strict decoding has to fail.
        const bool decodable = row.expected.find(u'\uFFFD') == std::u16string::npos;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(decodable, MultiByteToWideChar(CP_GBK, MB_ERR_INVALID_CHARS, bytes.data(),
                                                 static_cast<int>(bytes.size()), nullptr, 0) > 0);
        if (!decodable)
        {
            EXPECT_EQ(ERROR_NO_UNICODE_TRANSLATION, GetLastError());
        }
    }
}

// EF BF BD is U+FFFD in UTF-8. DC00 followed by D800 stands in the wrong order for a pair, so each
// half is replaced separately.
TEST(CodePage, UnpairedSurrogatesToUtf8)
{
    EXPECT_EQ("z\xEF\xBF\xBDz", ToBytes(CP_UTF8, u"z\xD800z"));
    EXPECT_EQ("\xEF\xBF\xBD\xEF\xBF\xBD", ToBytes(CP_UTF8, std::u16string(u"\xDC00\xD800")));
    EXPECT_EQ("\xF0\x9F\x98\x80", ToBytes(CP_UTF8, u"\U0001F600"));
    // The length of -1 lets the terminator follow the high surrogate, so it has no partner and the
    // strict call refuses the whole text.
    const char16_t lone[] = u"x\xDBFF";
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(0, WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(ERROR_NO_UNICODE_TRANSLATION, GetLastError());
}

TEST(CodePage, CharactersGbkCannotHoldBecomeTheDefault)
{
    BOOL usedDefault = FALSE;
    EXPECT_EQ("a?b?",
              ToBytes(CP_GBK, u"a\u0E01b\U0001F600", 0, &usedDefault)); // Thai, and a pair as one character
    EXPECT_TRUE(usedDefault);

    char out[8] = {};
    usedDefault = FALSE;
    // The caller's '#' takes the place of '?'. With an explicit length of 2 nothing terminates the
    // output, so it is compared by count.
    EXPECT_EQ(2, WideCharToMultiByte(CP_GBK, 0, u"\u0E01z", 2, out, sizeof out, "#", &usedDefault));
    EXPECT_EQ(std::string("#z"), std::string(out, 2));
    EXPECT_TRUE(usedDefault);
}

// A size query and the conversion must return the same count. One GBK character of two bytes plus
// the terminator makes 3.
TEST(CodePage, BuffersAndArgumentsAsWin32)
{
    // -1 converts and counts the terminator.
    WCHAR wide[8];
    EXPECT_EQ(3, MultiByteToWideChar(CP_UTF8, 0, "ab", -1, nullptr, 0));
    EXPECT_EQ(3, MultiByteToWideChar(CP_UTF8, 0, "ab", -1, wide, 8));
    EXPECT_EQ(std::u16string(u"ab"), std::u16string(wide));
    char narrow[8];
    EXPECT_EQ(3, WideCharToMultiByte(CP_GBK, 0, u"你", -1, nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(3, WideCharToMultiByte(CP_GBK, 0, u"你", -1, narrow, 8, nullptr, nullptr));
    EXPECT_EQ(std::string("\xC4\xE3"), std::string(narrow));

    // Lambdas without captures convert to plain function pointers, so one table can hold calls to
    // both functions.
    struct Row
    {
        const char* what;
        int (*call)(WCHAR* wide, char* narrow);
        DWORD error;
    };
    // An input length of 0 is an error here, not an empty success. A default character is refused
    // for UTF-8 even though 'a' would never need it.
    const Row rows[] = {
        {"short buffer", [](WCHAR* w, char*) { return MultiByteToWideChar(CP_UTF8, 0, "abc", 3, w, 2); },
         ERROR_INSUFFICIENT_BUFFER},
        {"short narrow buffer",
         [](WCHAR*, char* n) { return WideCharToMultiByte(CP_UTF8, 0, u"ab", 2, n, 1, nullptr, nullptr); },
         ERROR_INSUFFICIENT_BUFFER},
        {"unknown code page", [](WCHAR* w, char*) { return MultiByteToWideChar(1251, 0, "abc", 3, w, 8); },
         ERROR_INVALID_PARAMETER},
        {"null input", [](WCHAR* w, char*) { return MultiByteToWideChar(CP_UTF8, 0, nullptr, 3, w, 8); },
         ERROR_INVALID_PARAMETER},
        {"empty input", [](WCHAR* w, char*) { return MultiByteToWideChar(CP_UTF8, 0, "", 0, w, 8); },
         ERROR_INVALID_PARAMETER},
        {"negative output length",
         [](WCHAR* w, char*) { return MultiByteToWideChar(CP_UTF8, 0, "a", 1, w, -2); },
         ERROR_INVALID_PARAMETER},
        {"default char for UTF-8",
         [](WCHAR*, char* n) { return WideCharToMultiByte(CP_UTF8, 0, u"a", 1, n, 8, "?", nullptr); },
         ERROR_INVALID_PARAMETER},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(0, row.call(wide, narrow));
        EXPECT_EQ(row.error, GetLastError());
    }
}

// Lead bytes run from 0x81 to 0xFE, the same range as the loop over all pairs. 0x80 stands alone
// as the euro sign.
TEST(CodePage, PhoneCodePageAndLeadBytes)
{
    EXPECT_EQ(936u, GetACP());
    EXPECT_FALSE(IsDBCSLeadByte(0x80));
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xFE));
    EXPECT_FALSE(IsDBCSLeadByte(0xFF));
    EXPECT_FALSE(IsDBCSLeadByte('A'));
}

} // namespace
