// The menu item model: ids, lookups, running an item, and the tree of native popups a list becomes.

#include "contracts/MMenuItemList.h"
#include "ui/menu/MMCustomMenu.h"
#include "ui/menu/MWinMenu.h"
#include "ui/menu/MainMenu.h"
#include "ui/menu/MenuItemExecute.h"

#include "base/thread/MUIBridge.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "tests/ui/bar/BarKit.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

class MenuItemList : public BarFixture
{
};

TEST_F(MenuItemList, NumbersItemsFrom0xF002OnThroughClear)
{
    MMenuItemList list;
    // The row of nulls ends the table and makes no item, so the count is 2. B gives both a text
    // and the number 7; the text wins and the item's command is -1.
    const MMenuRow rows[] = {{u"A", nullptr, 5}, {u"B", u"ext:page:help", 7}, {nullptr, nullptr, 0}};
    list.AddFromTable(rows);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(0)->id, 0xF002);
    EXPECT_EQ(list.GetItem(0)->command, 5);
    EXPECT_EQ(list.GetItem(1)->command, -1) << "a row with a command text runs the text";
    EXPECT_EQ(list.GetItem(2), nullptr);
    // Clear drops the items but not the id counter: A and B took 0xF002 and 0xF003, so C gets
    // 0xF004 and an old id can't name a new item.
    list.Clear();
    list.AddCommandItem(u"C", 9, 0);
    EXPECT_EQ(list.GetItem(0)->id, 0xF004);
}

TEST_F(MenuItemList, FindsTheFirstItemMatchingAnyKey)
{
    MMenuItemList list;
    list.AddCommandItem(u"one", 0x10, 0);
    list.AddUrlItem(u"two", u"ext:two", 0);
    list.AddCommandItem(u"three", 0x30, 0);
    struct Row
    {
        const char* name;
        int command;
        const WCHAR* commandText;
        const WCHAR* text;
        int id;
        int index;
    };
    // A key of -1 or nullptr counts as not given. The order of the items decides, not that of the
    // keys: 0x30 fits item 2, yet the text "one" fits item 0, so the answer is 0. An item that
    // runs a text has command -1, so taking -1 as a real key would find item 1 when no key is
    // given.
    const Row rows[] = {
        {"by command", 0x30, nullptr, nullptr, -1, 2},
        {"by command text", -1, u"ext:two", nullptr, -1, 1},
        {"by id", -1, nullptr, nullptr, 0xF004, 2},
        {"by text", -1, nullptr, u"one", -1, 0},
        {"an earlier item matching a later key wins", 0x30, nullptr, u"one", -1, 0},
        {"no key given", -1, nullptr, nullptr, -1, -1},
        {"nothing matches", 0x99, u"ext:none", u"none", 0xF999, -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(list.FindIndex(row.command, row.commandText, row.text, row.id), row.index);
    }
}

TEST_F(MenuItemList, RunsAnItemByPostingItsCommandOrItsText)
{
    MMenuItemList list;
    list.AddCommandItem(u"number", 0x616, 0);
    list.AddUrlItem(u"text", u"ext:page:help", 0);
    list.AddCommandItem(u"number 0", 0, 0);
    list.AddUrlItem(u"empty text", u"", 0);
    struct Row
    {
        int id;
        int answer;
        std::vector<std::string> posted;
    };
    // 1 means something was posted, 0 that the item exists but has nothing to run, and -1 that no
    // item has the id; the four items end at 0xF005. Commands are recorded in decimal, so 0x616
    // appears as 1558.
    const Row rows[] = {
        {0xF002, 1, {"cmd 1558 0"}},
        {0xF003, 1, {"url ext:page:help"}},
        {0xF004, 0, {}},
        {0xF005, 0, {}},
        {0xF006, -1, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(ExecuteMenuItemById(list, row.id, nullptr), row.answer);
        EXPECT_EQ(TakePosted(), row.posted);
    }
}

TEST_F(MenuItemList, AnItemWhosePostIsRefusedIsNotReportedAsRun)
{
    // Every post record taken (an earlier test may have left some in use).
    MUIBridge& bridge = MUIBridge::GetInstance();
    size_t taken = 0;
    // The loop also stops at the first refusal, so records already in use just make taken smaller;
    // either way none is left for the item's post.
    while (taken < MUIBridge::kPostRecords && bridge.PostCommand(0x700, 0) > 0)
        ++taken;
    MMenuItemList list;
    list.AddCommandItem(u"number", 0x616, 0);
    EXPECT_EQ(ExecuteMenuItemById(list, 0xF002, nullptr), 0) << "every post record was in use";
    // The refused post left nothing behind: just the loop's posts come out. Taking them frees
    // their records, so the same item runs on the next try.
    EXPECT_EQ(TakePosted().size(), taken);
    EXPECT_EQ(ExecuteMenuItemById(list, 0xF002, nullptr), 1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"cmd 1558 0"}));
}

TEST_F(MenuItemList, SplitsAPathIntoItsSubmenuAndItsLabel)
{
    struct Row
    {
        const WCHAR* text;
        const char* parent;
        const char* leaf;
    };
    // The last dot splits the text: A.B.x gives A.B and x. A text ending in a dot has an empty
    // label and names the submenu itself; a leading dot gives an empty parent, as a text without
    // dots does.
    const Row rows[] = {
        {u"A.B.x", "A.B", "x"},
        {u"Настройки.", "Настройки", ""},
        {u"plain", "", "plain"},
        {u".hidden", "", "hidden"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.parent);
        MMenuItem item;
        item.text = row.text;
        EXPECT_EQ(Utf8(MMenuItemList::GetParentPath(item)), row.parent);
        EXPECT_EQ(Utf8(MMenuItemList::GetLeafText(item)), row.leaf);
    }
}

// The popups as lines: an item's label indented by its depth, "[x]" when checked, ">" for a submenu, "---"
// for a separator.
void DumpPopup(HMENU menu, int depth, std::string& out)
{
    // FromHandlePermanent finds only a wrapper already attached to the handle, so the cast holds
    // as long as each popup in the tree is an MMCustomMenu. ASSERT macros need a void function,
    // hence the out parameter.
    const auto* custom = static_cast<MMCustomMenu*>(CMenu::FromHandlePermanent(menu));
    ASSERT_NE(custom, nullptr);
    for (int position = 0; position < GetMenuItemCount(menu); ++position)
    {
        const HMENU submenu = GetSubMenu(menu, position);
        const UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        // A submenu entry has no command id (GetMenuItemID answers -1), so its item is looked up
        // by the submenu's handle instead.
        const int id = submenu ? static_cast<int>(reinterpret_cast<UINT_PTR>(submenu))
                               : static_cast<int>(GetMenuItemID(menu, position));
        const MMCustomMenuItem* item = custom->FindItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(state & MF_OWNERDRAW);
        out += std::string(2 * depth, ' ') + (state & MF_SEPARATOR ? "---" : Utf8(item->text));
        out += (state & MF_CHECKED) ? " [x]" : "";
        out += submenu ? " >\n" : "\n";
        if (submenu)
            DumpPopup(submenu, depth + 1, out);
    }
}

TEST_F(MenuItemList, BecomesPopupsOfItsPathsInListOrder)
{
    struct Row
    {
        const char* name;
        std::vector<const WCHAR*> texts;
        const char* popups;
    };
    // In the first row A.B.x comes while there is no A to hang A.B in, so x doesn't show; A.y then
    // makes A with only y. A text ending in a dot makes its submenu without adding an item to it,
    // which is how the second row gets B into A.
    const Row rows[] = {
        {"a path before its parent stays unattached", {u"A.B.x", u"A.y"}, "A >\n  y\n"},
        {"parents first", {u"A.", u"A.B.", u"A.B.x"}, "A >\n  B >\n    x\n"},
        {"a path alone makes its submenu", {u"top", u"Настройки.", u"last"}, "top\nНастройки >\nlast\n"},
        {"a submenu stands where it is first named", {u"S.a", u"b", u"S.c"}, "S >\n  a\n  c\nb\n"},
        {"separators and checks", {u"a", u"-", u"b!", u"S.-"}, "a\n---\nb [x]\nS >\n  ---\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MMenuItemList list;
        for (const WCHAR* text : row.texts)
        {
            CString label = text;
            // The ! is this test's own mark for a checked item. Replace strips it and returns how
            // many it removed, so it must run before the label is added: b! goes in as b with
            // kChecked.
            const bool checked = label.Replace(u"!", u"") > 0;
            list.AddCommandItem(label, 1, checked ? MMenuItemList::kChecked : 0);
        }
        MWinMenu menu(&list);
        menu.Build(nullptr);
        std::string popups;
        DumpPopup(menu.GetRoot()->GetSafeHmenu(), 0, popups);
        EXPECT_EQ(popups, row.popups);
    }
}

TEST_F(MenuItemList, TheMenusPopupsGoWithIt)
{
    MMenuItemList list;
    list.AddCommandItem(u"A.x", 1, 0);
    HMENU root = nullptr;
    HMENU submenu = nullptr;
    {
        MWinMenu menu(&list);
        menu.Build(nullptr);
        root = menu.GetRoot()->GetSafeHmenu();
        submenu = GetSubMenu(root, 0);
        ASSERT_TRUE(IsMenu(submenu));
    }
    EXPECT_FALSE(IsMenu(root));
    EXPECT_FALSE(IsMenu(submenu));

    MMCustomMenu given;
    ASSERT_TRUE(given.CreatePopupMenu());
    {
        MWinMenu menu(&list);
        // Given a root, Build fills that menu instead of making one, and the MWinMenu destructor
        // must leave it alive.
        menu.Build(&given);
        EXPECT_EQ(menu.GetRoot(), &given);
    }
    EXPECT_TRUE(IsMenu(given.GetSafeHmenu())) << "the caller's root stays the caller's";
}

TEST_F(MenuItemList, TheHoldersListRunsTheChosenItem)
{
    MMainMenuHolder holder;
    EXPECT_EQ(MWinMenu::ExecuteItem(holder, 0xF002), -1);
    holder.owned = std::make_unique<MMenuItemList>();
    holder.shown = holder.owned.get();
    holder.owned->AddUrlItem(u"Выход", u"ext:quit", 0);
    const int id = holder.owned->GetItem(0)->id;
    EXPECT_EQ(MWinMenu::ExecuteItem(holder, id), 1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"url ext:quit"}));
    EXPECT_EQ(MWinMenu::ExecuteItem(holder, id + 1), -1);
}

TEST_F(MenuItemList, ItemsMeasureByTheNormalFontAndMakeRoomForMarks)
{
    MFont* font = MUIApp::GetInstance().GetNormalFont();
    ASSERT_NE(font, nullptr);
    SIZE text = {};
    font->MeasureString(text, u"Поиск");
    ASSERT_GT(text.cy, 0);
    struct Row
    {
        const char* name;
        UINT flags;
        int width;
    };
    // Both rows measure 0xF002, which is not checked itself; a checked neighbour is enough to
    // widen it. For a text 50 by 10 the widths are 60 and 68. The cast cuts fractions off: 50 by
    // 11 with a check gives 69.
    const Row rows[] = {
        {"plain items", MF_STRING, text.cx + text.cy},
        {"with a checked item", MF_CHECKED, static_cast<int>(text.cx + text.cy * 1.8)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MMCustomMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        ASSERT_TRUE(menu.AppendItem(MF_STRING, 0xF002, u"Поиск"));
        ASSERT_TRUE(menu.AppendItem(row.flags, 0xF003, u"Поиск"));
        ASSERT_TRUE(menu.AppendItem(MF_SEPARATOR, 0, u"-"));
        MEASUREITEMSTRUCT measure = {ODT_MENU, 0, 0xF002, 0, 0, 0};
        menu.MeasureItem(&measure);
        EXPECT_EQ(static_cast<int>(measure.itemWidth), row.width);
        EXPECT_EQ(static_cast<int>(measure.itemHeight), text.cy * 3 / 2);
        MEASUREITEMSTRUCT separator = {ODT_MENU, 0, 0, 0, 0, 0};
        menu.MeasureItem(&separator);
        EXPECT_EQ(static_cast<int>(separator.itemHeight), text.cy * 3 / 2 / 2);
    }
    // Without CreatePopupMenu there is nothing to append to: the append fails and must leave no
    // item counted.
    MMCustomMenu refused;
    EXPECT_FALSE(refused.AppendItem(MF_STRING, 1, u"no menu"));
    EXPECT_EQ(refused.GetItemCount(), 0);
}

} // namespace
} // namespace tovix::test
