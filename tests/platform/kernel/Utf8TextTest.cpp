/*
 * Converts whole strings between UTF-8 and UTF-16 and checks that the thread's last error survives
 * it all, malformed and refused input included.
 */
#include "platform/kernel/detail/Utf8Text.h"

#include "platform/kernel/CodePage.h"
#include "platform/kernel/LastError.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8Text, WholeStringsBothWaysAndTheLastErrorIsKept)
{
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(tovix::kernel::Utf8ToUtf16("Новости 新闻 \xF0\x9F\x98\x80"), u"Новости 新闻 \U0001F600");
    // C0 AF is an overlong form and not valid UTF-8; each of its two bytes becomes a U+FFFD of its
    // own.
    EXPECT_EQ(tovix::kernel::Utf8ToUtf16("a\xC0\xAFz"), u"a\uFFFD\uFFFDz");
    EXPECT_EQ(tovix::kernel::Utf8ToUtf16("a\xC0\xAFz", MB_ERR_INVALID_CHARS), u""); // refused
    EXPECT_EQ(tovix::kernel::Utf8ToUtf16(""), u"");

    // Filled beforehand to show that the result replaces the old text.
    std::string out = "old";
    EXPECT_TRUE(tovix::kernel::Utf16ToUtf8(u"Новости \U0001F600", out));
    EXPECT_EQ(out, "Новости \xF0\x9F\x98\x80");
    EXPECT_TRUE(
        tovix::kernel::Utf16ToUtf8(std::u16string(1, u'\xD800') + u"x", out)); // a lone half of a pair
    // The lone surrogate becomes U+FFFD, which is EF BF BD in UTF-8, and the call still succeeds.
    EXPECT_EQ(out, "\xEF\xBF\xBDx");
    EXPECT_TRUE(tovix::kernel::Utf16ToUtf8(u"", out));
    EXPECT_EQ(out, "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}
