/*
 * Converts text between UTF-16, UTF-8 and GBK, through both string and raw buffer forms. The
 * buffer forms hand over ownership in a unique_ptr and answer null for null input, while malformed
 * bytes become U+FFFD instead of failing.
 */
#include "base/text/TextConversion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

TEST(TextConversion, Utf8AndGbkConversions)
{
    // The last character is a surrogate pair in UTF-16 but a single four-byte sequence in UTF-8.
    const CString text = u"Новости 新闻 \U0001F600";
    const std::string utf8 = "Новости 新闻 \xF0\x9F\x98\x80";
    EXPECT_EQ(utf8, ToUtf8String(text));
    EXPECT_EQ(text, Utf8ToString(utf8));

    std::unique_ptr<WCHAR[]> wide = Utf8ToWide(utf8.c_str());
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(text, CString(wide.get()));
    int length = -1;
    std::unique_ptr<char[]> narrow = WideToUtf8WithLength(text.GetString(), length);
    ASSERT_NE(nullptr, narrow);
    // The length counts bytes without the terminator.
    EXPECT_EQ(static_cast<int>(utf8.size()), length);
    EXPECT_EQ(utf8, std::string(narrow.get()));
    EXPECT_EQ(utf8, std::string(WideToUtf8(text.GetString()).get()));

    std::unique_ptr<WCHAR[]> empty = Utf8ToWide("");
    // Empty input still gives a buffer holding just the terminator, unlike null input.
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(u'\0', empty[0]);
    EXPECT_EQ(nullptr, Utf8ToWide(nullptr));
    EXPECT_EQ(nullptr, WideToUtf8WithLength(nullptr, length));
    EXPECT_EQ(0, length);
    // The broken lead byte is replaced alone; the "z" after it survives.
    EXPECT_EQ(CString(u"z\uFFFDz"), Utf8ToString("z\xC3z"));

    EXPECT_EQ(CString(u"你好, мир"), GbkToString("\xC4\xE3\xBA\xC3, \xA7\xDE\xA7\xDA\xA7\xE2"));
    EXPECT_EQ(CString(u"\uFFFD"), GbkToString("\xFF"));
    EXPECT_TRUE(GbkToString("").IsEmpty());
}

} // namespace
