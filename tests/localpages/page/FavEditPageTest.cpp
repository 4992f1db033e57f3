// The favourite edit page as the loader makes it for a favourite edit request: the form of each mode, the
// checks on confirm, the clash of a new item with a stored one, and the result handed to the page below.

#include "localpages/page/MQZLoaclPageLoader.h"

#include "tests/localpages/page/FavouritesFixture.h"
#include "tests/support/Golden.h"

namespace tovix::test
{
namespace
{

using Lines = std::vector<std::string>;

class FavEditPageTest : public FavouritesFixture
{
protected:
    // The edit page for the request, made by the loader and handed to the window.
    MQZPage& Edit(const FavoriteEditRequest& request)
    {
        favourites.pages.clear();
        EXPECT_EQ(loader.OnCommand(ShellCommand::kEditFavourite,
                                   ArgumentFor<ShellCommand::kEditFavourite>(&request), &favourites),
                  1);
        EXPECT_EQ(favourites.pages.size(), 1u);
        return *favourites.pages.back();
    }
    int Confirm(MQZPage& page) { return page.GetScriptAction()->Execute(u"ext:script:ok", &favourites); }
    static std::string Field(MQZPage& page, const char16_t* name)
    {
        CString value;
        return page.GetFieldValueByName(name, value) ? Utf8(value) : "<none>";
    }

    MQZLoaclPageLoader loader;
};

TEST_F(FavEditPageTest, TheFormOfALinkOffersTheStoredFolders)
{
    // The link titled like the folder is no option; the folder is preselected by its title.
    StoreItems({{u"f", u"", u""}, {u"f", u"g", u"f.example"}, {u"g", u"", u""}});
    MQZPage& page = Edit({1, 0, 1, u"f", u"f.example", u"g"});
    EXPECT_TRUE(MatchesGoldenText(Dump(page), "favourite-edit-link.txt"));
    EXPECT_TRUE(page.GetRequest().IsInternal());
    EXPECT_TRUE(page.IsNoTiling());
    EXPECT_EQ(Field(page, u"folder"), "g");

    MQZPage& folder = Edit({0, 0, 3, u"f", nullptr, nullptr});
    EXPECT_EQ(Field(folder, u"name"), "f");
    EXPECT_EQ(Field(folder, u"url"), "<none>");
    EXPECT_EQ(Field(folder, u"folder"), "<none>");

    // A folder no longer stored leaves the root chosen.
    EXPECT_EQ(Field(Edit({0, 0, 0, u"n", u"n.example", u"gone"}), u"folder"), "");
    EXPECT_EQ(loader.OnCommand(ShellCommand::kEditFavourite, 0, &favourites), -1);
}

// Each row: the stored list, the request, the answers; then what was asked, what the window was sent and what
// is stored afterwards.
TEST_F(FavEditPageTest, ConfirmingChecksAndHandsTheResultBack)
{
    struct Row
    {
        const char* name;
        FavoriteEditRequest request;
        std::vector<int> answers;
        Lines asked;
        Lines sent;
        Lines stored;
    };
    const Row rows[] = {
        {"a bar becomes the full-width bar",
         {0, 1, 0, u" a|b ", u"x.example/?q=|", u"f"},
         {},
         {},
         {"back", "edited 0 1 0 a｜b|x.example/?q=｜|f"},
         {"f|||0|0", "b||b.example|0|0"}},
        {"an address of blanks is empty",
         {0, 0, 0, u"n", u"   ", u""},
         {},
         {"TOVIX|Имя и адрес не могут быть пустыми!|0"},
         {},
         {"f|||0|0", "b||b.example|0|0"}},
        {"a folder needs a name",
         {0, 0, 2, u"\t", nullptr, nullptr},
         {},
         {"TOVIX|Имя не может быть пустым!|0"},
         {},
         {"f|||0|0", "b||b.example|0|0"}},
        {"a new link named like a stored one, kept",
         {0, 0, 0, u"b", u"c.example", nullptr},
         {kMessageBoxAnswerNo},
         {"Сведения|Такая закладка уже существует, заменить?|4"},
         {},
         {"f|||0|0", "b||b.example|0|0"}},
        {"a new folder named like a stored one, replaced",
         {0, 0, 2, u"f", nullptr, nullptr},
         {kMessageBoxAnswerYes},
         {"Сведения|Такая папка уже существует, заменить?|4"},
         {"back", "edited 0 0 2 f||"},
         {"b||b.example|0|0"}},
        {"an edited link asks nothing",
         {1, 0, 1, u"b", u"d.example", nullptr},
         {kMessageBoxAnswerNo},
         {},
         {"back", "edited 1 0 1 b|d.example|"},
         {"f|||0|0", "b||b.example|0|0"}},
        {"a hostile address stays text",
         {0, 0, 0, u"<script>", u"ext:>>ext:cmd:exit", nullptr},
         {},
         {},
         {"back", "edited 0 0 0 <script>|ext:>>ext:cmd:exit|"},
         {"f|||0|0", "b||b.example|0|0"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StoreItems({{u"f", u"", u""}, {u"b", u"", u"b.example"}});
        MQZPage& page = Edit(row.request);
        favourites.sent.clear();
        ScriptedMessageBoxes boxes(row.answers);
        EXPECT_EQ(Confirm(page), 1);
        EXPECT_EQ(boxes.Shown(), row.asked);
        EXPECT_EQ(favourites.sent, row.sent);
        EXPECT_EQ(Stored(), row.stored);
    }
    EXPECT_EQ(Edit({}).GetScriptAction()->Execute(u"ext:script:other", &favourites), -1);
}

// The result reaches the favourites page below, which stores it; a page opened afresh shows it.
TEST_F(FavEditPageTest, TheFavouritesPageStoresTheResult)
{
    StoreItems({{u"f", u"", u""}});
    OpenFavourites();
    ASSERT_EQ(Run(u"ext:script:new"), 1);
    ASSERT_EQ(favourites.sent, Lines{"edit 0 0 0 <null>|<null>|<null>"});
    MQZPage& page = Edit({0, 0, 0, u"n", u"n.example", u"f"});
    struct Forward : FavouritesWindow
    {
        explicit Forward(MQZPage& below) : below(below) {}
        LRESULT SendCommand(UINT command, UINT_PTR argument) override
        {
            return command == ShellCommand::kFavouriteEdited
                       ? below.GetScriptAction()->OnCommand(command, argument, this)
                       : FavouritesWindow::SendCommand(command, argument);
        }
        MQZPage& below;
    } window(Page());
    ASSERT_EQ(page.GetScriptAction()->Execute(u"ext:script:ok", &window), 1);
    EXPECT_EQ(Stored(), (Lines{"f|||0|0", "n|f|n.example|0|0"}));
    OpenFavourites(u"f");
    EXPECT_EQ(Rows(),
              (Lines{"-5 ... -> ext:script:go", "1 n -> ext:script:clickurl:1=ext:go:guess:n.example"}));
}

} // namespace
} // namespace tovix::test
