/*
 * Pins down the string class: its printf-style formatting, searching and cutting with out-of-range
 * arguments, editing in place, and direct access to its buffer. The formatting cases are a table
 * of small functions, each building one string that is converted to narrow text and compared.
 */
#include "platform/mfc/CString.h"

#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

#include <string>

using tovix::test::Narrow;

namespace
{

TEST(CStringFormat, PrintfFormsOfTheProgram)
{
    struct Row
    {
        // A plain function pointer is enough because the lambdas capture nothing.
        CString (*make)();
        const char* expected;
    };
    const Row rows[] = {
        {[]
         {
             CString s;
             s.Format(u"%s=%d", u"n", -42);
             return s;
         },
         "n=-42"},
        {[]
         {
             CString s;
             s.Format(u"%u %x %X", 7u, 255, 255);
             return s;
         },
         "7 ff FF"},
        {[]
         {
             CString s;
             // The negative number is printed as its unsigned 32-bit pattern.
             s.Format(u"%x", -1);
             return s;
         },
         "ffffffff"},
        {[]
         {
             CString s;
             // The precision sets a least number of digits, filled with zeros: 10 gives "0a" and
             // 0x1F gives "0000001f".
             s.Format(u"%2.2x%8.8x", 10, 0x1F);
             return s;
         },
         "0a0000001f"},
        {[]
         {
             CString s;
             s.Format(u"%3.1fK", 1025 / 1024.0);
             return s;
         },
         "1.0K"},
        {[]
         {
             CString s;
             s.Format(u"%c%%", u'A');
             return s;
         },
         "A%"},
        {[]
         {
             CString s;
             s.Format(u"%2.2d:%2.2d", 1, 2);
             return s;
         },
         "01:02"},
        {[]
         {
             CString s;
             s.Format(u"%5d|%-5d|%05d", 42, 42, 42);
             return s;
         },
         "   42|42   |00042"},
        {[]
         {
             CString s;
             // %s has to accept a CString object and a narrow literal alike, even within one call.
             s.Format(u"%s/%s", CString(u"a"), "b");
             return s;
         },
         "a/b"},
        {[]
         {
             CString s;
             s.Format(u"%I64d %lld", static_cast<long long>(-5000000000LL), 7LL);
             return s;
         },
         "-5000000000 7"},
        {[]
         {
             CString s;
             // An argument that is not there prints as 0.
             s.Format(u"%d");
             return s;
         },
         "0"},
        {[]
         {
             CString s;
             s.Format(u"%.2s", u"abc");
             return s;
         },
         "ab"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(Narrow(row.make()), row.expected);
    }
}

TEST(CString, SearchAndSubstringsClampLikeTheClassLibrary)
{
    CString text(u"abcabc");
    EXPECT_EQ(text.Find(u'b'), 1);
    EXPECT_EQ(text.Find(u'b', 2), 4);
    EXPECT_EQ(text.Find(u"ca"), 2);
    EXPECT_EQ(text.Find(u"x"), -1);
    EXPECT_EQ(text.Find(u'a', 99), -1);
    EXPECT_EQ(text.ReverseFind(u'a'), 3);
    EXPECT_EQ(text.Mid(4), CString(u"bc"));
    // The negative start becomes 0 while the count stays 2, hence "ab".
    EXPECT_EQ(text.Mid(-3, 2), CString(u"ab"));
    EXPECT_EQ(text.Mid(5, 99), CString(u"c"));
    EXPECT_EQ(text.Left(99), text);
    EXPECT_EQ(text.Right(2), CString(u"bc"));
    EXPECT_EQ(text.Right(-1), CString());
}

TEST(CString, EditingOperations)
{
    CString text(u"  a-b-c \r\n");
    text.Trim();
    EXPECT_EQ(text, u"a-b-c");
    EXPECT_EQ(text.Replace(u"-", u"--"), 2);
    EXPECT_EQ(text, u"a--b--c");
    // An empty search text matches nothing and leaves the string alone.
    EXPECT_EQ(text.Replace(u"", u"x"), 0);
    // Removing the four dashes leaves "abc"; the insertion makes "aXYbc", and deleting the first
    // character gives "XYbc".
    EXPECT_EQ(text.Remove(u'-'), 4);
    text.Insert(1, u"XY");
    text.Delete(0, 1);
    EXPECT_EQ(text, u"XYbc");
    CString cyrillic(u"Новости");
    CString upper = cyrillic;
    upper.MakeUpper();
    EXPECT_EQ(upper, u"НОВОСТИ");
    EXPECT_EQ(upper.CompareNoCase(cyrillic), 0);
    EXPECT_LT(CString(u"a").Compare(u"b"), 0);
    CString trimmed(u"xxaxx");
    trimmed.Trim(u'x');
    EXPECT_EQ(trimmed, u"a");
}

TEST(CString, BufferAccess)
{
    CString text(u"abc");
    WCHAR* buffer = text.GetBuffer(10);
    buffer[1] = 0;
    // Without an argument the length is found again from the first null, here at index 1.
    text.ReleaseBuffer();
    EXPECT_EQ(text, u"a");
    text.GetBufferSetLength(3)[2] = u'z';
    // A given length is taken as it is, with no search for a null.
    text.ReleaseBuffer(3);
    EXPECT_EQ(text.GetLength(), 3);
    EXPECT_EQ(text[2], u'z');
}

} // namespace
