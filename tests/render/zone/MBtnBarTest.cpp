#include "render/zone/MBtnBar.h"

#include "tests/support/NarrowText.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

const MBtnRow kRows[] = {
    {u"Меню", nullptr, 0xA21, 11, 2},
    {u"Назад", nullptr, 0x207, 13, 0},
    {u"", u"ext:go:http://127.0.0.1/", -1, -1, 0},
    {nullptr, u"after the end", 0x300, 1, 0},
};

// A button but its label, as "name|command|icon|type".
std::string Text(const MBtnItem& item)
{
    return Narrow(item.name) + "|" + std::to_string(item.command) + "|" + std::to_string(item.icon) + "|" +
           std::to_string(item.type);
}

TEST(MBtnBar, AddsOneItemARowUpToTheRowWithoutALabel)
{
    MBtnBar bar;
    bar.AddRows(kRows);
    ASSERT_EQ(bar.GetCount(), 3);
    EXPECT_EQ(bar.GetItem(0)->label, u"Меню");
    EXPECT_EQ(bar.GetItem(1)->label, u"Назад");
    EXPECT_EQ(Text(*bar.GetItem(1)), "|519|13|0");
    EXPECT_EQ(bar.GetItem(2)->label, u"");
    EXPECT_EQ(Text(*bar.GetItem(2)), "ext:go:http://127.0.0.1/|-1|-1|0");
    EXPECT_EQ(bar.FindByCommand(0x207), bar.GetItem(1));
    EXPECT_EQ(bar.FindByCommand(0x300), nullptr);

    // The row points at the item's own texts; a null name became the empty one.
    MBtnRow row;
    bar.GetItem(0)->GetRow(&row);
    EXPECT_EQ(row.label, bar.GetItem(0)->label.GetString());
    EXPECT_EQ(std::u16string(row.name), u"");
    EXPECT_EQ(row.command, 0xA21);
    EXPECT_EQ(row.icon, 11);
    EXPECT_EQ(row.type, 2);

    bar.Clear();
    EXPECT_EQ(bar.GetCount(), 0);
}

// Every change takes the next number of one counter shared by all tables, so that a bar given a table can
// tell a changed one from the one it shows.
TEST(MBtnBar, EachChangeTakesANewVersionOfTheSharedCounter)
{
    MBtnBar first;
    MBtnBar second;
    first.AddRows(kRows);
    const UINT afterRows = first.GetVersion();
    EXPECT_NE(afterRows, 0u);
    second.AddRow(kRows[0]);
    EXPECT_GT(second.GetVersion(), afterRows);
    first.BumpVersion();
    EXPECT_GT(first.GetVersion(), second.GetVersion());

    const UINT before = second.GetVersion();
    second.AddRows(&kRows[3]); // starts with the end row
    second.AddRows(nullptr);
    EXPECT_EQ(second.GetVersion(), before);
    EXPECT_EQ(second.GetCount(), 1);
}

} // namespace
} // namespace tovix::test
