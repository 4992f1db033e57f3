#include "base/stream/IStreamReader.h"
#include "markup/reader/MStreamDecoderRader.h"
#include "markup/reader/MStringReader.h"
#include "tests/markup/reader/ReaderTestUtil.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using tovix::test::BytesSource;
using tovix::test::ReadAllChars;

std::u16string Decode(const std::string& bytes, const char16_t* charset)
{
    auto source = BytesSource(bytes);
    std::unique_ptr<IReader> reader(CreateCharReader(source.get(), charset));
    if (!reader)
        return u"(no reader)";
    return ReadAllChars(*reader);
}

struct DecodeCase
{
    const char16_t* charset;
    std::string bytes;
    std::u16string expected;
};

TEST(CharReader, Utf8BadPositionsGiveOneSpaceEach)
{
    const DecodeCase cases[] = {
        {u"utf-8", "\xE4\xB8\xAD", u"\u4E2D"},
        {u"utf-8", "\xC3\xA9", u"\u00E9"},
        {u"utf-8", "a\x80z", u"a z"},
        {u"utf-8", "\xF0\x9F\x98\x80", u"    "},
        {u"utf-8", "\xC3\x41", u" A"}, // the byte that broke the sequence starts the next character
        {u"utf-8", "\xE4\x41\xC3\xA9", u" A\u00E9"},
        {u"utf-8", "\xE4\xB8\x41", u" A"},
        {u"utf-8", "\xE4\xB8", u" "}, // cut short at the end: one space, then the end
        {u"utf-8", "\xC0\xAF", u"/"}, // overlong forms are not rejected
        {u"utf-8", "\xEF\xBF\xBD", u"\uFFFD"},
        // The first and last character of each length, and an overlong form of each.
        {u"utf-8", "\x7F", u"\u007F"},
        {u"utf-8", "\xC2\x80", u"\u0080"},
        {u"utf-8", "\xDF\xBF", u"\u07FF"},
        {u"utf-8", "\xC1\xBF", u"\u007F"},
        {u"utf-8", "\xE0\xA0\x80", u"\u0800"},
        {u"utf-8", "\xEF\xBF\xBF", u"\uFFFF"},
        {u"utf-8", "\xE0\x9F\xBF", u"\u07FF"},
        {u"utf-8", "\xF0\x90\x80\x80", u"    "},
        {u"utf-8", "\xF4\x8F\xBF\xBF", u"    "},
        {u"utf-8", "\xF0\x8F\xBF\xBF", u"    "},
        // Lead byte 0xE0: Samaritan, Devanagari, Bengali, Thai.
        {u"utf-8", "\xE0\xA0\x80\xE0\xA4\x85\xE0\xA6\x95\xE0\xB8\x81", u"\u0800\u0905\u0995\u0E01"},
    };
    for (const DecodeCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.bytes));
        EXPECT_EQ(Decode(row.bytes, row.charset), row.expected);
    }
}

TEST(CharReader, Utf16AndGbByName)
{
    const DecodeCase cases[] = {
        {u"utf-16", std::string("\xFF\xFE\x41\x00", 4), u"\uFEFFA"}, // no mark is removed by name
        {u"utf-16", std::string("\x41\x00\x42", 3), u"A"},           // an odd trailing byte ends the input
        {u"utf-16", std::string("\x3D\xD8\x00\xDE", 4), u"\xD83D\xDE00"},
        {u"gbk", "A\xD6\xD0z", u"A\u4E2Dz"},
        {u"gb2312", "\xC4\xE3\xBA\xC3", u"\u4F60\u597D"},
        {u"gbk", "A\xD6", u"A"}, // a lead byte at the very end
        {u"gbk",
         "\x81\x20"
         "A",
         u"\uFFFD A"}, // a rejected pair keeps an ASCII second byte
        {u"gbk", "\x81<p>", u"\uFFFD<p>"},
        {u"gbk",
         "\x81\xFF"
         "A",
         u"\uFFFD"
         "A"},
    };
    for (const DecodeCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.bytes));
        EXPECT_EQ(Decode(row.bytes, row.charset), row.expected);
    }
}

TEST(CharReader, OnlyFourWholeNamesSkipSniffing)
{
    const std::string declared = "<?xml version=\"1.0\" encoding=\"GBK\"?>\xD6\xD0";
    const DecodeCase cases[] = {
        {u"utf-8", "<x>\xC3\xA9", u"<x>\u00E9"},
        {u"UTF-8", "<x>\xC3\xA9", u"<x>\u00E9"},
        {u"utf8", "<x>\xC3\xA9", u"\u00E9"}, // not one of the names: the first tag is read to choose
        {u"GBK", declared, u"<?xml version=\"1.0\" encoding=\"GBK\"?>\u4E2D"},
        {u"x-gbk", declared, u"\u4E2D"},
        {u"GB18030", declared, u"\u4E2D"},
        {u"", declared, u"\u4E2D"},
        {u"iso-8859-1", "<p>\xC3\xA9", u"\u00E9"},
    };
    for (const DecodeCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.bytes));
        EXPECT_EQ(Decode(row.bytes, row.charset), row.expected);
    }
}

TEST(CharReader, SniffingConsumesTheFirstTagOrTheByteOrderMark)
{
    const DecodeCase cases[] = {
        {u"", std::string("\xFF\xFE<\x00p\x00>\x00", 8), u"<p>"},
        {u"", "<?xml version='1.0' encoding='gb2312'?><p>\xD6\xD0", u"<p>\u4E2D"},
        // A declaration of gb2312 reads the whole of GBK: pairs whose bytes lie outside gb2312 too.
        {u"", "<?xml version=\"1.0\" encoding=\"gb2312\"?><p>\x81\x40\xD6\x40\xFE\x4F\xD6\xD0",
         u"<p>\u4E02\u8AE4\uFA29\u4E2D"},
        {u"", "<?xml encoding=\"UTF-16\"?>" + std::string("A\x00", 2), u"A"},
        {u"", "<wml><p>\xC3\xA9", u"<p>\u00E9"},
        {u"", "no tag at all", u""},
        {u"", "", u""},
    };
    for (const DecodeCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.bytes));
        EXPECT_EQ(Decode(row.bytes, row.charset), row.expected);
    }
}

// A network body: at most one byte a read, however many are asked for.
class TricklingSource : public IStreamReader
{
public:
    explicit TricklingSource(std::string bytes) : m_bytes(std::move(bytes)) {}

    int Read(unsigned char* buffer, int n) override
    {
        if (n < 1 || m_position >= m_bytes.size())
            return -1;
        buffer[0] = static_cast<unsigned char>(m_bytes[m_position++]);
        return 1;
    }

private:
    std::string m_bytes;
    size_t m_position = 0;
};

TEST(CharReader, ShortReadsAreNotTheEnd)
{
    const DecodeCase cases[] = {
        {u"utf-16", std::string("A\x00-\x4E", 4), u"A\u4E2D"},
        {u"",
         std::string("\xFF\xFE"
                     "A\x00",
                     4),
         u"A"},
        {u"utf-8", "\xE4\xB8\xAD", u"\u4E2D"},
        {u"gbk", "\xD6\xD0", u"\u4E2D"},
    };
    for (const DecodeCase& row : cases)
    {
        SCOPED_TRACE(testing::PrintToString(row.bytes));
        TricklingSource source(row.bytes);
        std::unique_ptr<IReader> reader(CreateCharReader(&source, row.charset));
        ASSERT_TRUE(reader);
        EXPECT_EQ(ReadAllChars(*reader), row.expected);
    }
}

TEST(StringReader, ReadsToLengthOrZeroAndPutsBackWithinTheText)
{
    MStringReader bounded(u"abc", 2);
    EXPECT_EQ(ReadAllChars(bounded), u"ab");
    bounded.Unread(5);
    EXPECT_EQ(bounded.GetPosition(), 0);
    EXPECT_EQ(bounded.ReadChar(), u'a');

    MStringReader terminated(u"xyz", -1);
    EXPECT_EQ(ReadAllChars(terminated), u"xyz");
    EXPECT_EQ(terminated.ReadChar(), -1);
}

} // namespace
