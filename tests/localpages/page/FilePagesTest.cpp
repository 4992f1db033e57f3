// The rename page (an unchanged name only goes back; a name that would leave the folder or chain commands is
// refused) and the favourites manager over the real store (the add button only for a page it was opened for,
// and the request it makes for that page).

#include "localpages/page/MFavManPage.h"
#include "localpages/page/MRenamePage.h"

#include "localpages/page/MQZLoaclPageLoader.h"
#include "tests/localpages/page/FavouritesFixture.h"
#include "tests/support/Golden.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <gmock/gmock.h>

namespace tovix::test
{
namespace
{

class RenamePageTest : public LocalPageFixture
{
protected:
    MQZLoaclPageLoader program;
    FavouritesWindow shown;
};

TEST_F(RenamePageTest, OnlyANewLeafNameIsHandedToThePageBelow)
{
    const std::string refused = "|Ошибка, такое имя уже есть!|0";
    const struct
    {
        const char16_t* name;
        std::vector<std::string> sent;
        std::vector<std::string> boxes;
    } cases[] = {
        {u"a b.txt", {"back"}, {}},    {u"c.txt", {"run ext:>>ext:back>>ext:script:rename:c.txt"}, {}},
        {u"..\\c.txt", {}, {refused}}, {u"../c.txt", {}, {refused}},
        {u"..", {}, {refused}},        {u"c>>ext:page:sysset", {}, {refused}},
        {u"c\x01.txt", {}, {refused}}, {u"", {}, {refused}},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(Utf8(CString(one.name)));
        ScriptedMessageBoxes boxes({kMessageBoxAnswerOk});
        shown.sent.clear();
        // The row is added without a redraw, and the text still goes on along the chain.
        EXPECT_EQ(program.OnUrl(u"ext:page:renamepage:?org=a%20b.txt", &shown), -1);
        MQZPage& page = *shown.pages.back();
        shown.SetPage(&page);
        ASSERT_TRUE(page.SetFieldValueById(u"name", one.name));
        EXPECT_EQ(page.GetScriptAction()->Execute(u"ext:script:ok", &shown), 1);
        EXPECT_EQ(shown.sent, one.sent);
        EXPECT_EQ(boxes.Shown(), one.boxes);
    }
}

TEST_F(RenamePageTest, ItShowsTheCurrentNameAndEveryOtherVerbGoesBack)
{
    EXPECT_EQ(program.OnUrl(u"ext:page:renamepage:?org=a%20b.txt", &shown), -1);
    MQZPage& page = *shown.pages.back();
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(page), "renamepage.txt"));
    for (const char16_t* text : {u"ext:script:cancel", u"ext:script:other"})
    {
        shown.sent.clear();
        EXPECT_EQ(page.GetScriptAction()->Execute(text, &shown), 1);
        EXPECT_THAT(shown.sent, ::testing::ElementsAre("back"));
    }
}

class FavManPageTest : public FavouritesFixture
{
protected:
    MQZPage& OpenManager(const char16_t* text)
    {
        m_page = Open(std::make_unique<MFavManPage>(), text);
        return *m_page;
    }

    zentlib::RefPtr<MQZPage> m_page;
};

TEST_F(FavManPageTest, TheAddButtonAsksToAddThePageItWasOpenedFor)
{
    StoreItems({{u"News", u"", u"http://127.0.0.1/news"}});
    MQZPage& page = OpenManager(u"ext:page:fav2:?url=http%3A%2F%2F127.0.0.1%2Fa%3Fx%3D1%26y&title=&wap=y");
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(page), "favman.txt"));
    favourites.sent.clear();
    EXPECT_EQ(page.GetScriptAction()->Execute(u"ext:script:addcurfav", &favourites), -1)
        << "left for the list module and the window";
    EXPECT_THAT(favourites.sent,
                ::testing::ElementsAre("edit 0 1 0 |http://127.0.0.1/a?x=1&y|", "run ext:script:reload"));
}

TEST_F(FavManPageTest, WithoutAPageThereIsNoAddButton)
{
    const std::string dump = DumpWithButtons(OpenManager(u"ext:page:fav2:"));
    EXPECT_THAT(dump, ::testing::Not(::testing::HasSubstr("Добавить в Избранное")));
    EXPECT_THAT(dump, ::testing::HasSubstr("button \"Меню\""));
}

} // namespace
} // namespace tovix::test
