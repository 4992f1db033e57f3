/*
 * Pins down character classes, hex digits and number parsing at their edges. The parsers take the
 * leading part that fits and ignore the rest, answering 0 if nothing fits, whereas the IsAll
 * checks fail on a single wrong character within the given length.
 */
#include "base/text/CharClasses.h"

#include <gtest/gtest.h>

namespace
{

TEST(CharClasses, CharacterClassesAndNumbers)
{
    EXPECT_TRUE(IsWordChar(u'-') && IsWordChar(u'_') && IsWordChar(u'z') && IsWordChar(u'7'));
    EXPECT_FALSE(IsWordChar(u'.') || IsWordChar(u'Ж') || IsWordChar(u' '));
    EXPECT_TRUE(IsUrlChar(u'/') && IsUrlChar(u':') && IsUrlChar(u'.'));
    EXPECT_FALSE(IsUrlChar(u'?') || IsUrlChar(u'-'));
    EXPECT_EQ(15, HexDigitValue(u'f'));
    EXPECT_EQ(10, HexDigitValue(u'A'));
    EXPECT_EQ(-1, HexDigitValue(u'g'));
    EXPECT_EQ(u'F', HexDigitChar(15));
    EXPECT_EQ(u'0', HexDigitChar(0));
    // Values outside 0 to 15 give 0xFFFF, which is no hex digit.
    EXPECT_EQ(0xFFFF, HexDigitChar(16));
    EXPECT_EQ(0xFFFF, HexDigitChar(-1));

    EXPECT_TRUE(IsAllDigits(u"0123"));
    EXPECT_TRUE(IsAllDigits(u"12ab", 2));
    EXPECT_FALSE(IsAllDigits(u"12ab", 3));
    // An empty text passes, so a caller that needs a number has to check for emptiness separately.
    EXPECT_TRUE(IsAllDigits(u""));
    EXPECT_TRUE(IsAllDigits(u"x", 0));
    EXPECT_TRUE(IsAllHexDigits(u"09afAF"));
    EXPECT_FALSE(IsAllHexDigits(u"0x1"));

    EXPECT_EQ(0x1aF, ParseHex(u"1aFz9"));
    EXPECT_EQ(0x1a, ParseHex(u"1aF", 2));
    EXPECT_EQ(0, ParseHex(u"zz"));
    // Eight hex digits fill all 32 bits and are read as a signed value, so -1 is a legitimate
    // result here.
    EXPECT_EQ(-1, ParseHex(u"FFFFFFFF"));
    EXPECT_EQ(-42, ParseDecimal(u"-42px"));
    EXPECT_EQ(0, ParseDecimal(u"  -42px")); // no blanks before the number
    EXPECT_EQ(7, ParseDecimal(u"+7"));
    EXPECT_EQ(0, ParseDecimal(u"x1"));
    EXPECT_EQ(0, ParseDecimal(nullptr));

    EXPECT_TRUE(HasNonAscii(u"ab\u0080"));
    EXPECT_FALSE(HasNonAscii(u"ab\x7F"));
}

} // namespace
