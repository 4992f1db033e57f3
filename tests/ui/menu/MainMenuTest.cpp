// The main menu: which list the Menu key shows, and the browser's own menu for the page and the settings.

#include "ui/menu/MainMenu.h"

#include "contracts/WindowCommands.h"

#include "base/stream/MBinData.h"
#include "base/store/UserSettings.h"
#include "render/page/MControl.h"
#include "render/skin/MSkin.h"
#include "tests/support/Golden.h"
#include "tests/ui/menu/MenuKit.h"

namespace tovix::test
{
namespace
{

// Each test shows a page through the sink and then builds or chooses the menu. EditField needs the
// page to be shown already, because it activates the control through that sink.
class MainMenu : public MenuFixture
{
protected:
    // Plain text and a one-row text input.
    static PagePtr FieldPage()
    {
        return Build(240,
                     [](MTypeSet& t)
                     {
                         t.AddText(u"Name ");
                         t.AddEditControl(u"q", u"", u"", 1, 20, false, 10);
                     });
    }

    // Returns the first region whose active control is a text input, or -1. Regions without a
    // control are passed over.
    static int FieldIndex(MQZPage& page)
    {
        for (int index = 0; index < page.GetRegionCount(); ++index)
            if (MControl* control = page.GetRegion(index)->GetActiveControl();
                control && control->GetKind() == MControl::kTextInput)
                return index;
        return -1;
    }

    // Opens the page's text input in its edit box, as a tap does.
    void EditField(MQZPage& page)
    {
        // The focus has to be set first, because GetFocusControl is what finds the control to
        // activate.
        page.SetFocusIndex(FieldIndex(page));
        page.GetFocusControl()->Activate(&sink);
        ASSERT_TRUE(page.GetFocusControl()->IsEditing());
    }
};

// Compares the whole list with the stored text, so any item added, moved or renamed shows up here;
// the next test looks only for single lines.
TEST_F(MainMenu, HoldsTheBrowsersItemsForAWebPage)
{
    PagePtr page = FieldPage();
    Show(*page);
    auto source = std::make_unique<MBinData>();
    const unsigned char bytes[] = {1, 2, 3};
    source->Append(bytes, 3);
    // The page takes over the source data, so the local pointer is empty from here on.
    page->SetSourceData(std::move(source));
    EXPECT_TRUE(MatchesGoldenText(Lines(*BuildMainMenu(1)), "main-menu.txt"));
}

TEST_F(MainMenu, FollowsThePageThePlatformAndTheSettings)
{
    UserSettings& settings = *UserSettings::GetInstance();
    // Copies only the record part of the shared settings object, which is what the end of each row
    // puts back.
    const UserSettingsRecord saved = settings;
    struct Row
    {
        const char* name;
        std::function<void(MQZPage&)> prepare;
        int platformKind;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // A line is the path through the submenus joined by full stops, a star if the item is checked,
    // then the command. With viewMode 1, "Как на ПК" must have the star, and "Мобильный вид" must
    // be there without it. Skin index 3 is expected as command 0x1003.
    const Row rows[] = {
        {"a Smartphone's tools and friends",
         [&](MQZPage&)
         {
             settings.barDisplay = 0;
             settings.layoutFlag = 1;
         },
         4,
         {"Настройки.Инструменты.Заголовки 0x623", "Настройки.Инструменты.Меню * 0x624",
          "打开.推荐好友 ext:friend"},
         {"Настройки.Показывать.Заголовки окон 0x623", "Сервис.Рассказать друзьям ext:friend"}},
        {"the settings check their items",
         [&](MQZPage&)
         {
             settings.viewMode = 1;
             settings.skinIndex = 3;
             settings.barDisplay = 1;
             settings.topPanel = 1;
         },
         1,
         {"Настройки.Вид.Как на ПК * 0xF07", "Настройки.Вид.Мобильный вид 0xF08",
          "Настройки.Тема." + Utf8(CString(MSkin::GetName(3))) + " * 0x1003",
          "Настройки.Показывать.Заголовки окон * 0x623", "Настройки.Показывать.Верхняя панель * 0x625"},
         {"Настройки.Вид.Мобильный вид * 0xF08"}},
        {"a selection is copied",
         [](MQZPage& page) { page.GetSelection().SelectAll(); },
         1,
         {"Сервис.Копировать.Выделенный текст 0x603"},
         {}},
        {"an auto-refreshing page",
         [](MQZPage& page) { page.GetRequest().autoRefreshInterval = 30000; },
         1,
         {"Сервис.Автообновление ОТКЛ 0xA25"},
         {"Сервис.Автообновление ВКЛ 0x61D"}},
        {"a page of the program's own",
         [](MQZPage& page) { page.GetRequest().url = u"ext:page:help"; },
         1,
         {},
         {"Сервис.Автообновление ВКЛ 0x61D", "Сервис.Автообновление ОТКЛ 0xA25",
          "Сервис.Сохранить страницу 0x62B"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new page for each row drops the selection or request changes of the row before; only
        // the settings need restoring by hand.
        PagePtr page = FieldPage();
        Show(*page);
        row.prepare(*page);
        const std::string lines = Lines(*BuildMainMenu(row.platformKind));
        // The added line break makes the command match to its end, so that 0x62 would not be found
        // in 0x623.
        for (const std::string& line : row.present)
            EXPECT_NE(lines.find(line + "\n"), std::string::npos) << line;
        for (const std::string& line : row.absent)
            EXPECT_EQ(lines.find(line + "\n"), std::string::npos) << line;
        // The settings outlive the page and the test, so without this a row's values would reach
        // the next row and later tests.
        static_cast<UserSettingsRecord&>(settings) = saved;
    }
}

// Each phrase becomes one line of text: carriage return and line feed turn into a space each,
// giving "line  break". Long phrases are cut after 12 Latin letters or 6 Chinese characters, as if
// a Chinese character took two places. Commands run on from 0x62D to 0x630.
TEST_F(MainMenu, WhileAFieldIsEditedOffersOnlyEditingAndThePhrases)
{
    GivenMarkedClipboard clipboard({u"a.b", u"line\r\nbreak", u"ABCDEFGHIJKLM", u"中文中文中文中"});
    PagePtr page = FieldPage();
    Show(*page);
    EditField(*page);
    EXPECT_EQ(Lines(*BuildMainMenu(1)), "Вставить 0x607\n"
                                        "Копировать 0x605\n"
                                        "Ввод текста 0x642\n"
                                        "- 0x0\n"
                                        "a．b 0x62D\n"
                                        "line  break 0x62E\n"
                                        "ABCDEFGHIJKL．．． 0x62F\n"
                                        "中文中文中文．．． 0x630\n");
}

TEST_F(MainMenu, ShowsThePagesMenuElseItsOwn)
{
    PagePtr page = FieldPage();
    auto own = std::make_unique<MMenuItemList>();
    own->AddCommandItem(u"own", 1, 0);
    // Taken before the move, because the page owns the list afterwards; it serves only to compare
    // addresses.
    MMenuItemList* pageMenu = own.get();
    page->SetMenu(std::move(own));
    struct Row
    {
        const char* name;
        bool answerList;
        bool withPage;
        bool editing;
        const char* first; // the shown list's first item
        bool owned;
    };
    // The order of choice: a list answered by the page, then the page's own menu unless a field is
    // being edited, then a built one. Only the page's own menu is shown without the holder owning
    // it.
    const Row rows[] = {
        {"the list the page answers", true, true, false, "answered", true},
        {"the page's own menu", false, true, false, "own", false},
        {"not while a field is edited", false, true, true, "Вставить", true},
        {"without a page", false, false, false, "Введите адрес", true},
    };
    MMainMenuHolder holder;
    // The handler captures this by reference, so setting it in the loop changes what the handler
    // answers for that row.
    bool answerList = false;
    onCommand = [&](MCommandRecord& record, LPARAM) -> LRESULT
    {
        if (record.command != MenuCommand::kPageMainMenu || !answerList)
            return -1;
        auto answered = std::make_unique<MMenuItemList>();
        answered->AddCommandItem(u"answered", 2, 0);
        // The command's argument carries the address of the request, and the new list is handed
        // over through it.
        return AnswerMenu(*reinterpret_cast<PageMenuRequest*>(record.argument), std::move(answered), -1);
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        answerList = row.answerList;
        if (row.withPage)
            Show(*page);
        else
            sink.SetPage(nullptr);
        if (row.editing)
            EditField(*page);
        // One holder serves all rows, so the second row also checks that a list owned since the
        // first is no longer the one shown.
        ChooseMainMenu(holder);
        ASSERT_NE(holder.shown, nullptr);
        EXPECT_EQ(Utf8(holder.shown->GetItem(0)->text), row.first);
        EXPECT_EQ(holder.owned.get() == holder.shown, row.owned);
        if (!row.owned)
        {
            EXPECT_EQ(holder.shown, pageMenu);
        }
        if (row.editing)
            page->GetFocusControl()->ClosePopup();
    }
}

} // namespace
} // namespace tovix::test
