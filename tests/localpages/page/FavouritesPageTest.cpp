// The favourites module over the real store: its views (root, folder, recently opened), the verbs on the
// focused row with their questions, the edit page's result, export and import through the file chooser, and
// every change found again by a page opened afresh.

#include "tests/localpages/page/FavouritesFixture.h"

#include "contracts/WindowCommands.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/support/Golden.h"

#include <filesystem>
#include <fstream>

namespace tovix::test
{
namespace
{

using FavouritesPageTest = FavouritesFixture;
using Lines = std::vector<std::string>;

std::string MenuDump(MQZPage& page)
{
    std::string dump;
    const MMenuItemList* menu = page.GetMenu();
    // A page without a menu gives an empty text.
    for (int index = 0; menu && index < menu->GetCount(); ++index)
        dump += Utf8(menu->GetItem(index)->text) + " -> " + Utf8(menu->GetItem(index)->commandText) + "\n";
    return dump;
}

TEST_F(FavouritesPageTest, TheViewsShowTheirItemsNewestFirst)
{
    // A hostile title stays a title: it is never markup nor a command of its own.
    StoreItems({{u"Work", u"", u""},
                {u"<b>News</b>", u"", u"http://news.example/", 3},
                {u"Mail", u"Work", u"http://mail.example/", 0, 1},
                {u"Wiki", u"Work", u"wiki.example", 7},
                {u"Never", u"", u"http://never.example/"}});
    // Items without a folder are listed from the end of the stored list: Never is 4, News 1 and
    // Work 0. In "clickurl:4=..." the number before "=" is the stored index and the rest is the
    // text that opens the link.
    MQZPage& page = OpenFavourites();
    EXPECT_TRUE(MatchesGoldenText(Dump(page) + MenuDump(page), "favourites-root.txt"));
    EXPECT_EQ(Rows(), (Lines{"-3 Недавние -> ext:script:lastview",
                             "4 Never -> ext:script:clickurl:4=ext:go:guess:http://never.example/",
                             "1 <b>News</b> -> ext:script:clickurl:1=ext:go:guess:http://news.example/",
                             "0 Work -> ext:script:go:Work"}));

    EXPECT_EQ(Run(u"ext:script:go:Work"), 1);
    // Mail was stored with direct 1 and opens through "ext:go:local:", while Wiki with direct 0
    // goes through "ext:go:guess:".
    EXPECT_EQ(Rows(),
              (Lines{"-5 ... -> ext:script:go", "3 Wiki -> ext:script:clickurl:3=ext:go:guess:wiki.example",
                     "2 Mail -> ext:script:clickurl:2=ext:go:local:http://mail.example/"}));
    EXPECT_NE(MenuDump(Page()).find("Перейти .Root -> ext:script:moveto:\n"), std::string::npos);

    // The recent view: by id, highest first, without the never opened; no creating nor sorting there.
    EXPECT_EQ(Run(u"ext:script:lastview"), 1);
    // Wiki has id 7 and News id 3, so Wiki comes first; Mail and Never have id 0 and are left out,
    // and folders do not count here. The rows share the key -4, but their commands still carry the
    // stored indexes 3 and 1.
    EXPECT_EQ(Rows(),
              (Lines{"-5 ... -> ext:script:go", "-4 Wiki -> ext:script:clickurl:3=ext:go:guess:wiki.example",
                     "-4 <b>News</b> -> ext:script:clickurl:1=ext:go:guess:http://news.example/"}));
    const Lines before = Stored();
    // These verbs are known here too and answer 1, but they send no request and leave the stored
    // list alone.
    for (const char16_t* verb : {u"ext:script:new", u"ext:script:newfolder", u"ext:script:upsort",
                                 u"ext:script:downsort", u"ext:script:delall"})
        EXPECT_EQ(Run(verb), 1);
    EXPECT_EQ(favourites.sent, Lines{});
    EXPECT_EQ(Stored(), before);

    EXPECT_EQ(Run(u"ext:script:go"), 1);
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(Run(u"ext:script:nosuchverb"), -1);
}

TEST_F(FavouritesPageTest, TheRecentViewShowsFiveAtMost)
{
    StoreItems({{u"a", u"", u"a.example", 1},
                {u"b", u"", u"b.example", 2},
                {u"c", u"", u"c.example", 3},
                {u"d", u"", u"d.example", 4},
                {u"e", u"", u"e.example", 5},
                {u"f", u"", u"f.example", 6}});
    // Six links with the ids 1 to 6 give the row that leads back and the five highest ids, f down
    // to b. The link a, with id 1, drops out.
    OpenFavourites(u"lastview");
    const Lines rows = Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1].substr(0, 5), "-4 f ");
    EXPECT_EQ(rows[5].substr(0, 5), "-4 b ");
}

// Each row: the stored list, the view, the focused row, the answers to the questions, the text run; then
// the questions asked and the list stored (as a page opened afresh finds it).
TEST_F(FavouritesPageTest, TheVerbsChangeTheStoredList)
{
    struct Row
    {
        const char* name;
        std::initializer_list<Item> items;
        const char16_t* view;
        const char16_t* focus; // null: no row focused
        // Some rows script a yes although no question is expected: if the verb asked after all,
        // the item would be deleted and the row would fail.
        std::vector<int> answers;
        const char16_t* text;
        Lines asked;
        Lines stored;
    };
    // Copying an initializer_list does not copy its elements, so this one has to stay in scope as
    // long as the rows use it. The root view shows c (3), a (1) and F (0) from the top; b (2) is
    // inside F.
    const std::initializer_list<Item> links = {
        {u"F", u"", u""}, {u"a", u"", u"a.example"}, {u"b", u"F", u"b.example"}, {u"c", u"", u"c.example"}};
    // The screen runs against the stored order. Moving c (3) down swaps it with the next row in
    // view, a (1), and passes over b, which is not in view: F, c, b, a. Sorting by name stores the
    // same order, since read from the end it is a, b, c, F. In the clash rows b (1) moves into F,
    // where another b (2) is stored: yes removes that one, no puts the moved link back.
    const Row rows[] = {
        {"a link deleted on yes",
         links,
         u"",
         u"1",
         {kMessageBoxAnswerYes},
         u"ext:script:del",
         {"Сведения|Удалить закладку?|4"},
         {"F|||0|0", "b|F|b.example|0|0", "c||c.example|0|0"}},
        {"a link kept on no",
         links,
         u"",
         u"1",
         {kMessageBoxAnswerNo},
         u"ext:script:del",
         {"Сведения|Удалить закладку?|4"},
         {"F|||0|0", "a||a.example|0|0", "b|F|b.example|0|0", "c||c.example|0|0"}},
        {"a folder goes with its links",
         links,
         u"",
         u"0",
         {kMessageBoxAnswerYes},
         u"ext:script:del",
         {"Сведения|Удалить директорию?|4"},
         {"a||a.example|0|0", "c||c.example|0|0"}},
        {"nothing without a focused item",
         links,
         u"",
         nullptr,
         {kMessageBoxAnswerYes},
         u"ext:script:del",
         {},
         {"F|||0|0", "a||a.example|0|0", "b|F|b.example|0|0", "c||c.example|0|0"}},
        {"the recent row selects no item",
         links,
         u"",
         u"-3",
         {kMessageBoxAnswerYes},
         u"ext:script:del",
         {},
         {"F|||0|0", "a||a.example|0|0", "b|F|b.example|0|0", "c||c.example|0|0"}},
        {"all deleted on OK",
         links,
         u"",
         nullptr,
         {kMessageBoxAnswerOk},
         u"ext:script:delall",
         {"<default>|Удалить все закладки?|1"},
         {}},
        {"a link moved into a folder",
         links,
         u"",
         u"3",
         {},
         u"ext:script:moveto:F",
         {},
         {"F|||0|0", "a||a.example|0|0", "b|F|b.example|0|0", "c|F|c.example|0|0"}},
        {"a folder never moves",
         links,
         u"",
         u"0",
         {},
         u"ext:script:moveto:F",
         {},
         {"F|||0|0", "a||a.example|0|0", "b|F|b.example|0|0", "c||c.example|0|0"}},
        {"a clash answered no undoes the move",
         {{u"F", u"", u""}, {u"b", u"", u"x.example"}, {u"b", u"F", u"y"}},
         u"",
         u"1",
         {kMessageBoxAnswerNo},
         u"ext:script:moveto:F",
         {"Сведения|Такая закладка уже существует, заменить?|4"},
         {"F|||0|0", "b||x.example|0|0", "b|F|y|0|0"}},
        {"a clash answered yes replaces the other",
         {{u"F", u"", u""}, {u"b", u"", u"x.example"}, {u"b", u"F", u"y"}},
         u"",
         u"1",
         {kMessageBoxAnswerYes},
         u"ext:script:moveto:F",
         {"Сведения|Такая закладка уже существует, заменить?|4"},
         {"F|||0|0", "b|F|x.example|0|0"}},
        {"down swaps with the row below",
         links,
         u"",
         u"3",
         {},
         u"ext:script:md",
         {},
         {"F|||0|0", "c||c.example|0|0", "b|F|b.example|0|0", "a||a.example|0|0"}},
        {"up at the top row does nothing",
         links,
         u"",
         u"3",
         {},
         u"ext:script:mu",
         {},
         {"F|||0|0", "a||a.example|0|0", "b|F|b.example|0|0", "c||c.example|0|0"}},
        {"sorted by name",
         links,
         u"",
         nullptr,
         {},
         u"ext:script:upsort",
         {},
         {"F|||0|0", "c||c.example|0|0", "b|F|b.example|0|0", "a||a.example|0|0"}},
        {"sorted by name the other way",
         links,
         u"",
         nullptr,
         {},
         u"ext:script:downsort",
         {},
         {"a||a.example|0|0", "b|F|b.example|0|0", "c||c.example|0|0", "F|||0|0"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StoreItems(row.items);
        OpenFavourites(row.view);
        if (row.focus)
            Focus(row.focus);
        ScriptedMessageBoxes boxes(row.answers);
        EXPECT_EQ(Run(row.text), 1);
        EXPECT_EQ(boxes.Shown(), row.asked);
        // The page is opened afresh, so a list that opening itself would alter is caught as well.
        OpenFavourites(row.view);
        EXPECT_EQ(Stored(), row.stored);
    }
}

TEST_F(FavouritesPageTest, MovingARowKeepsTheFocusOnTheMovedItem)
{
    StoreItems({{u"a", u"", u"a.example"}, {u"b", u"", u"b.example"}, {u"c", u"", u"c.example"}});
    OpenFavourites();
    // c (2) is the top row, and moving it down swaps it with b, so c is now item 1. Both the key
    // and the title are checked: key 1 alone would also fit a focus that slipped to b without a
    // swap, and title c alone a row that did not move.
    Focus(u"2");
    ASSERT_EQ(Run(u"ext:script:md"), 1);
    EXPECT_EQ(CString(Page().GetFocusCommand()), u"1");
    EXPECT_EQ(Utf8(static_cast<MListItemButtonControl*>(Page().GetFocusControl())->GetTitle()), "c");
}

TEST_F(FavouritesPageTest, OpeningALinkMakesItTheMostRecent)
{
    StoreItems({{u"a", u"", u"a.example", 4}, {u"b", u"", u"b.example", 0, 1}});
    OpenFavourites();
    // The opened link gets the highest id plus one, 4 + 1 = 5 for b. The second run finds b on top
    // already and leaves the 5 alone; opening a in the background below then takes it to 6.
    ASSERT_EQ(Run(u"ext:script:clickurl:1=ext:go:local:b.example"), 1);
    ASSERT_EQ(Run(u"ext:script:clickurl:1=ext:go:local:b.example"), 1); // already the most recent
    EXPECT_EQ(Stored(), (Lines{"a||a.example|0|4", "b||b.example|1|5"}));
    EXPECT_EQ(favourites.sent, (Lines{"run ext:go:local:b.example", "run ext:go:local:b.example"}));

    // Open in the background: the focused row's open text goes to a background window.
    Focus(u"0");
    ASSERT_EQ(Run(u"ext:script:openbk"), 1);
    EXPECT_EQ(favourites.sent.back(), "background ext:go:guess:a.example");
    EXPECT_EQ(Stored()[0], "a||a.example|0|6");

    // A missing part opens nothing.
    favourites.sent.clear();
    // Nothing follows the "=", so there is no text to open; the verb still answers 1.
    EXPECT_EQ(Run(u"ext:script:clickurl:1="), 1);
    EXPECT_EQ(favourites.sent, Lines{});
}

TEST_F(FavouritesPageTest, IdsNearTheirLimitAreRenumbered)
{
    // 0x7FFFFFFD is two short of the largest signed 32-bit number, so counting on would soon
    // overflow. Opening h renumbers instead: the four highest ids become 4, 3, 2 and 1 for a, b, c
    // and d, the others fall to 0, and h gets 5. That keeps the five links the recent view can
    // show, in their order.
    StoreItems({{u"a", u"", u"a", 0x7FFFFFFD},
                {u"b", u"", u"b", 9},
                {u"c", u"", u"c", 8},
                {u"d", u"", u"d", 7},
                {u"e", u"", u"e", 6},
                {u"f", u"", u"f", 5},
                {u"g", u"", u"g", 0},
                {u"h", u"", u"h", 1}});
    OpenFavourites();
    ASSERT_EQ(Run(u"ext:script:clickurl:7=ext:go:guess:h"), 1);
    EXPECT_EQ(Stored(), (Lines{"a||a|0|4", "b||b|0|3", "c||c|0|2", "d||d|0|1", "e||e|0|0", "f||f|0|0",
                               "g||g|0|0", "h||h|0|5"}));
}

TEST_F(FavouritesPageTest, EditingAsksTheEditPage)
{
    StoreItems({{u"F", u"", u""}, {u"a", u"F", u"a.example", 0, 1}});
    OpenFavourites(u"F");
    Focus(u"1");
    // The request for a carries its index 1, direct 1 and mode 1 with its three texts. The two
    // requests for new items carry null texts, even though the view is inside F.
    EXPECT_EQ(Run(u"ext:script:edit"), 1);
    EXPECT_EQ(Run(u"ext:script:new"), 1);
    EXPECT_EQ(Run(u"ext:script:newfolder"), 1);
    OpenFavourites();
    // Item 0 is the folder F: its request has mode 3, and its url and folder are empty texts, not
    // null.
    Focus(u"0");
    EXPECT_EQ(Run(u"ext:script:edit"), 1);
    EXPECT_EQ(favourites.sent, (Lines{"edit 1 1 1 a|a.example|F", "edit 0 0 0 <null>|<null>|<null>",
                                      "edit 0 0 2 <null>|<null>|<null>", "edit 0 0 3 F||"}));
}

// The edit page's result: a new item appended, an edited one changed in place (a renamed folder takes its
// links along); a request that would store a link without address, or turn a folder into a link, is refused.
TEST_F(FavouritesPageTest, TheEditResultIsStored)
{
    struct Row
    {
        const char* name;
        FavoriteEditRequest request;
        Lines stored;
    };
    // The first three numbers of a request are index, direct and mode. New items are appended
    // whatever the index says, and a renamed folder changes the folder field of its link from F to
    // H. The refused requests leave the list as it was, yet they too are answered with 1.
    const Row rows[] = {
        {"a new link",
         {0, 1, 0, u"n", u"n.example", u"F"},
         {"F|||0|0", "a|F|a.example|0|0", "b||b.example|0|0", "n|F|n.example|1|0"}},
        {"a new folder",
         {0, 0, 2, u"G", nullptr, nullptr},
         {"F|||0|0", "a|F|a.example|0|0", "b||b.example|0|0", "G|||0|0"}},
        {"a changed link",
         {2, 0, 1, u"B", u"B.example", u"F"},
         {"F|||0|0", "a|F|a.example|0|0", "B|F|B.example|0|0"}},
        {"a renamed folder",
         {0, 0, 3, u"H", nullptr, nullptr},
         {"H|||0|0", "a|H|a.example|0|0", "b||b.example|0|0"}},
        {"a link without address",
         {0, 0, 0, u"n", u"", u""},
         {"F|||0|0", "a|F|a.example|0|0", "b||b.example|0|0"}},
        {"a folder made a link",
         {0, 0, 1, u"F", u"x.example", u""},
         {"F|||0|0", "a|F|a.example|0|0", "b||b.example|0|0"}},
        {"an index out of the list",
         {9, 0, 1, u"n", u"n.example", u""},
         {"F|||0|0", "a|F|a.example|0|0", "b||b.example|0|0"}},
        {"an unknown mode",
         {0, 0, 7, u"n", u"n.example", u""},
         {"F|||0|0", "a|F|a.example|0|0", "b||b.example|0|0"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StoreItems({{u"F", u"", u""}, {u"a", u"F", u"a.example"}, {u"b", u"", u"b.example"}});
        OpenFavourites();
        Focus(u"2"); // the result names its own item, whatever has the focus
        EXPECT_EQ(Page().GetScriptAction()->OnCommand(
                      ShellCommand::kFavouriteEdited,
                      ArgumentFor<ShellCommand::kFavouriteEdited>(&row.request), &favourites),
                  1);
        OpenFavourites();
        EXPECT_EQ(Stored(), row.stored);
    }
}

TEST_F(FavouritesPageTest, ExportAndImportGoThroughTheChooser)
{
    const CString path = u"\\My Documents\\favtest";
    const std::string host = tovix::profile::DeviceFolder() + "/root/My Documents/favtest";
    // Removes what an earlier run may have left; otherwise the check that nothing was written
    // could fail on an old file.
    std::filesystem::remove(host);
    StoreItems({{u"a", u"F", u"a.example"}});
    OpenFavourites();
    // A path this action did not ask for is not written.
    EXPECT_EQ(Run(CString(u"ext:script:saveas:") + path), 1);
    EXPECT_FALSE(std::filesystem::exists(host));

    ScriptedMessageBoxes boxes({kMessageBoxAnswerYes});
    // The bare verb asks for the chooser and makes the action expect one path, which comes back in
    // the place of "%s". That permission is used up by the first path, so the second run with the
    // same path writes nothing and shows no further box.
    EXPECT_EQ(Run(u"ext:script:saveas"), 1);
    EXPECT_EQ(Run(CString(u"ext:script:saveas:") + path), 1);
    EXPECT_TRUE(std::filesystem::exists(host));
    EXPECT_EQ(Run(CString(u"ext:script:saveas:") + path), 1); // taken once

    // The stored list is changed between export and import, so that a can only have come out of
    // the file.
    StoreItems({{u"b", u"", u"b.example"}});
    OpenFavourites();
    EXPECT_EQ(Run(u"ext:script:loadfrom"), 1);
    EXPECT_EQ(Run(CString(u"ext:script:loadfrom:") + path), 1);
    EXPECT_EQ(Stored(), (Lines{"b||b.example|0|0", "a|F|a.example|0|0"}));
    EXPECT_EQ(favourites.sent,
              (Lines{"chooser 1 ext:script:saveas:%s qzfav", "chooser 0 ext:script:loadfrom:%s <null>"}));
    EXPECT_EQ(boxes.Shown(), (Lines{"|Экспорт завершен|0", "|Это удалит все Ваши закладки,продолжить?|4",
                                    "|Импорт завершен|0"}));
}

TEST_F(FavouritesPageTest, AFailedImportSaysSoAndKeepsTheList)
{
    StoreItems({{u"b", u"", u"b.example"}});
    OpenFavourites();
    ScriptedMessageBoxes boxes({kMessageBoxAnswerYes});
    // Asking for the chooser has to come first here too, or the path would not be taken and the
    // import would not be tried.
    EXPECT_EQ(Run(u"ext:script:loadfrom"), 1);
    EXPECT_EQ(Run(CString(u"ext:script:loadfrom:") + CString(u"\\My Documents\\missing")), 1);
    EXPECT_EQ(boxes.Shown().back(), "|Ошибка при импорте,выбирите файл с действительным именем.|0");
    EXPECT_EQ(Stored(), Lines{"b||b.example|0|0"});
}

TEST_F(FavouritesPageTest, TheSystemBrowsersFavouritesAreAddedOnce)
{
    const std::filesystem::path folder = tovix::profile::DeviceFolder() + "/root/Windows/Favorites";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Sport");
    // The stream is a temporary that closes its file at the end of the statement, so the contents
    // are on disk before the import reads them.
    std::ofstream(folder / "Sport/News.url") << "[InternetShortcut]\r\nURL=http://news/\r\n";
    std::ofstream(folder / "Sport/Evil.url") << "[InternetShortcut]\r\nURL=ext:cmd:exit\r\n";
    StoreItems({{u"News", u"Sport", u"http://news/", 3}});
    OpenFavourites();
    EXPECT_EQ(Run(u"ext:script:loadie"), 1);
    EXPECT_EQ(Run(u"ext:script:snyc"), 1);
    // News is stored already and is neither added again nor stripped of its id 3. The folder Sport
    // had no item of its own until now and is appended. The link whose address is a command of the
    // program, "ext:cmd:exit", is not taken over.
    EXPECT_EQ(Stored(), (Lines{"News|Sport|http://news/|0|3", "Sport|||0|0"}));
    EXPECT_EQ(favourites.sent, Lines{"run ext:sercmd:getFavoInfo"});
    std::filesystem::remove_all(folder);
}

TEST_F(FavouritesPageTest, RowsHaveTheirContextMenu)
{
    StoreItems({{u"a", u"", u"a.example"}});
    OpenFavourites();
    const auto ask = [&](PageMenuRequest& request)
    {
        return Page().GetScriptAction()->OnCommand(WindowCommand::kEditContextMenu,
                                                   ArgumentFor<WindowCommand::kEditContextMenu>(&request),
                                                   &favourites);
    };
    // Three answers are told apart: -1 when no row has the focus, 0 for a row without a stored
    // item, such as -3, where the menu stays null, and 1 when the menu has been filled in. The
    // request owns the menu.
    PageMenuRequest request;
    Page().SetFocusIndex(-1);
    EXPECT_EQ(ask(request), -1);
    Focus(u"-3");
    EXPECT_EQ(ask(request), 0);
    EXPECT_EQ(request.menu, nullptr);
    Focus(u"0");
    // A row has the focus here, so the -1 comes from the zero argument: there is no request to put
    // a menu into.
    EXPECT_EQ(Page().GetScriptAction()->OnCommand(WindowCommand::kEditContextMenu, 0, &favourites), -1);
    ASSERT_EQ(ask(request), 1);
    const std::unique_ptr<MMenuItemList>& menu = request.menu;
    ASSERT_NE(menu, nullptr);
    std::string dump;
    for (int index = 0; index < menu->GetCount(); ++index)
        dump += Utf8(menu->GetItem(index)->text) + " " + Utf8(menu->GetItem(index)->commandText) + "\n";
    EXPECT_EQ(dump, "Открыть в фоне ext:script:openbk\nВыше ext:script:mu\nНиже ext:script:md\n"
                    "Правка ext:script:edit\nУдалить ext:script:del\n");
}

} // namespace
} // namespace tovix::test
