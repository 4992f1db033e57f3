/*
 * Feeds ParseColor the accepted notations and near misses. A result is 0xRRGGBB, and -1 means the
 * text is no colour. The bare flag additionally admits numbers without a "#", so some texts appear
 * twice with different answers.
 */
#include "base/text/ColorText.h"

#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::Utf8;

TEST(ColorText, ParseColor)
{
    struct Row
    {
        const char16_t* text;
        bool bare;
        int expected;
    };
    // Three hex digits are doubled, "#f80" becoming FF8800, and any count other than three or six
    // fails. A component above 255 keeps its low byte: 300 - 256 = 44, or 0x2C. Bare digits are
    // read as decimal, so "123" is 123, while "ff" is read as hex.
    const Row rows[] = {
        {u"#abc", false, 0xAABBCC},
        {u"#f80", false, 0xFF8800},
        {u"#1A2b3C", false, 0x1A2B3C},
        {u"#12345", false, -1},
        {u"#12345", true, -1},
        {u"#xyz", false, -1},
        {u"RGB(1, 2, 300)", false, 0x01022C},
        {u"rgb(255,0,16)", false, 0xFF0010},
        {u"rgb(1, 2)", false, -1},
        // Components are digits after blanks: a sign is no digit.
        {u"rgb(-1,0,0)", false, 0x000000},
        {u"rgb( 1,+2,\t3)", false, 0x010003},
        {u"Teal", false, 0x008080}, // the first "teal" row wins
        {u"BLACK", false, 0},
        {u"lightseagreen", false, 0x87CEFA},
        {u"royalblue", false, 0x3366CC},
        {u"orange", false, 0xFF9900},
        {u"transparent", false, 0xFFFFFF},
        {u"buttonface", false, 0xCCCCCC},
        {u"notacolour", false, -1},
        {u"123", false, -1},
        {u"123", true, 123},
        {u"ff", true, 255},
        {u"", true, 0},
        {u"", false, -1},
        {u"12g", true, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(row.text) + (row.bare ? " bare" : ""));
        EXPECT_EQ(row.expected, ParseColor(row.text, row.bare));
    }
}

} // namespace
