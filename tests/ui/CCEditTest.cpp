/*
 * Checks how the edit box orders and limits a selection, and where the caret lands after a
 * replacement.
 */
#include "ui/CCEdit.h"

#include "tests/support/Utf8Text.h"

#include <gtest/gtest.h>

namespace
{

TEST(CCEdit, SelectionsAreClampedOrderedAndReplaced)
{
    CCEdit box(RECT{0, 0, 100, 20}, 14, u"привет мир", false);
    int start = -1, end = -1;
    box.GetSel(start, end);
    EXPECT_EQ(start, 10) << "the caret starts at the end";
    EXPECT_EQ(end, 10);

    // The reversed ends are put in order as 7 to 10.
    box.SetSel(10, 7);
    EXPECT_EQ(tovix::test::Utf8(box.GetSelText()), "мир");
    box.ReplaceSel(u"всем");
    EXPECT_EQ(tovix::test::Utf8(box.GetText()), "привет всем");
    box.GetSel(start, end);
    EXPECT_EQ(start, 11);
    EXPECT_EQ(end, 11);

    // An end of -1 reaches the end of the text.
    box.SetSel(0, -1);
    EXPECT_EQ(tovix::test::Utf8(box.GetSelText()), "привет всем");
    // 500 is cut to the length, 11.
    box.SetSel(3, 500);
    box.ReplaceSel(u"");
    EXPECT_EQ(tovix::test::Utf8(box.GetText()), "при");
}

} // namespace
