/*
 * Checks the text form of a GUID in both directions: one sample is written as braced upper-case
 * text and read back from lower case, and malformed texts are refused with the output cleared.
 */
#include "platform/kernel/Guid.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr GUID kSample = {0x11D06580, 0xC364, 0x55EC, {0x94, 0x21, 0x6A, 0xCF, 0x34, 0x12, 0x9C, 0x58}};

TEST(Guids, TextIsUpperCaseWithTheNumbersHighDigitFirst)
{
    WCHAR text[39];
    EXPECT_EQ(StringFromGUID2(kSample, text, 39), 39);
    EXPECT_EQ(std::u16string(text), u"{11D06580-C364-55EC-9421-6ACF34129C58}");
    // The count includes the terminator: 38 visible characters plus one, so room for 38 is one too
    // few.
    EXPECT_EQ(StringFromGUID2(kSample, text, 38), 0);

    GUID read = {};
    ASSERT_EQ(CLSIDFromString(u"{11d06580-c364-55ec-9421-6acf34129c58}", &read), S_OK);
    EXPECT_EQ(read, kSample);
}

TEST(Guids, OnlyTheWholeBracedFormIsRead)
{
    const char16_t* refused[] = {
        u"",
        u"11D06580-C364-55EC-9421-6ACF34129C58",
        u"{11D06580-C364-55EC-9421-6ACF34129C5}",
        u"{11D06580-C364-55EC-9421-6ACF34129C588}",
        u"{11D06580-C364-55EC-9421-6ACF34129C58}x",
        u"{11D06580C364-55EC-9421-6ACF34129C58}",
        u"{11D06580-C364-55EG-9421-6ACF34129C58}",
        u"{11D0",
    };
    for (const char16_t* text : refused)
    {
        SCOPED_TRACE(testing::PrintToString(std::u16string(text)));
        // Starts from a non-null value, so the check below proves that a refusal overwrites the
        // output.
        GUID read = kSample;
        EXPECT_EQ(CLSIDFromString(text, &read), CO_E_CLASSSTRING);
        EXPECT_EQ(read, GUID_NULL);
    }
    EXPECT_EQ(CLSIDFromString(nullptr, nullptr), E_INVALIDARG);
}

} // namespace
