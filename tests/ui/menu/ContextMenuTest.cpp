// Context menus over a real page: what lies under the pen (a Pocket PC) or under the focus (a Smartphone)
// decides the menu, and the windows menu.

#include "ui/menu/MContextMenuBuilder.h"
#include "ui/menu/WindowListItems.h"

#include "contracts/WindowCommands.h"

#include "render/page/MControl.h"
#include "render/page/MLinkControl.h"
#include "tests/ui/menu/MenuKit.h"

namespace tovix::test
{
namespace
{

// What ends every menu of a web page that is shown as a proxy page.
const std::string kTail = "-|В Избранное|Свойства страници|Как на ПК";
// Joined from kTail, so it must stay below it: strings at namespace scope in one file are
// initialised in the order they are defined.
const std::string kSelectionTail = kTail + "|-|Режим выделения";
// Starts with its own separator, so it can follow any tail. For a web link the rows give
// kSelectionTail, then "|-|Быстрый поиск", then this.
const std::string kSendUrl = "|-|Отправить URL";

// The tests build a page, show it through the sink, and pass the builder either a point inside a
// region (pen) or null after setting the focus index (keys). They then compare the builder's kind
// and the listed items.
class ContextMenu : public MenuFixture
{
protected:
    // Links of a web address, a program page, a script; an image link of each kind; a text input; a check
    // box; plain text.
    static PagePtr TargetPage()
    {
        // FindRegion tells the links apart by address, so each needs an address of its own.
        return Build(240,
                     [](MTypeSet& t)
                     {
                         t.AddLinkText(u"web", u"http://127.0.0.1:8080/one", true, -1);
                         t.AddText(u" ");
                         t.AddLinkText(u"help", u"ext:page:help", true, -1);
                         t.AddText(u" ");
                         t.AddLinkText(u"script", u"ext:script:x", true, -1);
                         t.AddParagraphBreak();
                         // The two image links differ in where they lead. This one has an "img:"
                         // address naming its own picture and is expected to be kImage; the one
                         // below leads to a web address and is expected to be kImageLink.
                         t.BeginLink(u"img:http://127.0.0.1:8080/p.gif", 0, false);
                         t.AddImage(u"fullimg://127.0.0.1:8080/p.gif", 60, 30, false, u"", false);
                         t.EndLink();
                         t.AddText(u" ");
                         t.BeginLink(u"http://127.0.0.1:8080/big", 0, false);
                         t.AddImage(u"fullimg://127.0.0.1:8080/q.gif", 60, 30, false, u"", false);
                         t.EndLink();
                         t.AddParagraphBreak();
                         t.AddEditControl(u"q", u"", u"", 1, 20, false, 10);
                         t.AddCheckControl(u"c", u"1", u"", false, 2);
                         t.AddParagraphBreak();
                         // PlainTextIndex compares a region's whole text with these words, so a
                         // change here must be made there too.
                         t.AddText(u"plain words");
                     });
    }

    // The first region whose control links to the address, or that is of the control kind.
    static int FindRegion(MQZPage& page, const CString& address, int controlKind = MControl::kLink)
    {
        // Regions are tried in index order and the first match wins; -1 means that none matched.
        for (int index = 0; index < page.GetRegionCount(); ++index)
        {
            // A region may have no active control, so the pointer is checked before its kind is
            // read.
            MControl* control = page.GetRegion(index)->GetActiveControl();
            if (!control || control->GetKind() != controlKind)
                continue;
            // The address counts for links only; for other kinds callers pass an empty string and
            // it is ignored. The cast is valid because the kind was already found to be kLink.
            if (controlKind != MControl::kLink || static_cast<MLinkControl*>(control)->GetUrl() == address)
                return index;
        }
        return -1;
    }

    // The bounds are halved in whole pixels, so edges at 10 and 71 give 40. The index must be a
    // real one, not the -1 of a failed search.
    static POINT Middle(MQZPage& page, int index)
    {
        const RECT bounds = page.GetRegion(index)->GetBounds();
        return POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }

    // Plain text has no control kind to search for, so it is found by its exact text.
    static int PlainTextIndex(MQZPage& page)
    {
        for (int index = 0; index < page.GetRegionCount(); ++index)
            if (Utf8(page.GetRegion(index)->GetText()) == "plain words")
                return index;
        return -1;
    }
};

TEST_F(ContextMenu, UnderThePenOfAPocketPC)
{
    PagePtr page = TargetPage();
    Show(*page);
    struct Row
    {
        const char* name;
        int region;
        int kind;
        std::string texts;
    };
    // The regions are looked up while the table is built, which is why the page is built and shown
    // before it.
    const Row rows[] = {
        {"a web link", FindRegion(*page, u"http://127.0.0.1:8080/one"), MContextMenuBuilder::kLink,
         "Открыть в новом окне|Открыть в фоне|Сохранить как|" + kSelectionTail + "|-|Быстрый поиск" +
             kSendUrl},
        {"a link to a program page is not saved", FindRegion(*page, u"ext:page:help"),
         MContextMenuBuilder::kLink,
         "Открыть в новом окне|Открыть в фоне|" + kSelectionTail + "|-|Быстрый поиск" + kSendUrl},
        {"a script link is the page's", FindRegion(*page, u"ext:script:x"), MContextMenuBuilder::kPage,
         "Выделить все|Обновить|" + kSelectionTail + kSendUrl},
        {"an image link", FindRegion(*page, u"http://127.0.0.1:8080/big"), MContextMenuBuilder::kImageLink,
         "Размер изображения|Сохранить изображение|Открыть в фоне|Сохранить как|" + kTail + kSendUrl},
        {"an image's own link", FindRegion(*page, u"img:http://127.0.0.1:8080/p.gif"),
         MContextMenuBuilder::kImage,
         "Размер изображения|Сохранить изображение|Сохранить как|" + kTail + kSendUrl},
        {"a check box", FindRegion(*page, u"", MControl::kCheck), MContextMenuBuilder::kOtherControl,
         "Выделить все|Обновить|" + kSelectionTail + kSendUrl},
        {"plain text", PlainTextIndex(*page), MContextMenuBuilder::kPage,
         "Выделить все|Обновить|" + kSelectionTail + kSendUrl},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Stops the test before Middle could be given the -1 of a failed search.
        ASSERT_GE(row.region, 0);
        // A new builder and list for each row, so that no kind or item carries over from the row
        // before.
        MContextMenuBuilder builder;
        builder.platformKind = 1;
        MMenuItemList list;
        const POINT pen = Middle(*page, row.region);
        EXPECT_EQ(builder.Build(list, &sink, &pen), 1);
        EXPECT_EQ(builder.kind, row.kind);
        EXPECT_EQ(Texts(list), row.texts);
    }
}

// The pen stays on the web link in every row, so a kind other than kLink shows that something was
// decided before the target was looked at.
TEST_F(ContextMenu, SelectionOverviewAndWindowsDecideBeforeTheTarget)
{
    PagePtr page = TargetPage();
    Show(*page);
    const POINT link = Middle(*page, FindRegion(*page, u"http://127.0.0.1:8080/one"));
    struct Row
    {
        const char* name;
        std::function<void()> prepare;
        int kind;
        std::string texts;
    };
    // The lambdas run in the loop, not here, so each state is set just before its own menu is
    // built. The overview row also expects "Мобильный вид" in place of "Как на ПК", and neither
    // "Выделить все" nor "Режим выделения".
    const Row rows[] = {
        {"a selection wins over the link", [&] { page->GetSelection().SelectAll(); },
         MContextMenuBuilder::kSelection,
         "Копировать|Обновить|-|В Избранное|Свойства страници|Как на ПК|-|Режим выделения|-|Быстрый поиск"},
        {"a page in overview has no target",
         [&]
         {
             page->SetScalable(true);
             page->GetZoom().overview = 1;
         },
         MContextMenuBuilder::kPage,
         "Обновить|-|В Избранное|Свойства страници|Мобильный вид|-|Отправить URL"},
        {"a second window can be closed", [&] { answers[0x309] = 2; }, MContextMenuBuilder::kLink,
         "Открыть в новом окне|Открыть в фоне|Сохранить как|" + kSelectionTail + "|-|Быстрый поиск" +
             kSendUrl},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        row.prepare();
        MContextMenuBuilder builder;
        builder.platformKind = 2;
        MMenuItemList list;
        builder.Build(list, &sink, &link);
        EXPECT_EQ(builder.kind, row.kind);
        EXPECT_EQ(Texts(list), row.texts);
        // The rows share one page and one set of answers, so each state is undone here. A
        // selection left from the first row would decide the menus of the next ones too.
        page->GetSelection().Reset();
        page->SetScalable(false);
        page->GetZoom().overview = 0;
        answers.clear();
    }
}

// A full stop in a phrase is shown as a full-width one, and a phrase of 13 letters keeps 12
// followed by three full-width stops. The phrases take commands in order from 0x62D.
TEST_F(ContextMenu, ATextFieldOffersEditingAndTheShortenedPhrases)
{
    GivenMarkedClipboard clipboard({u"abc.def", u"ABCDEFGHIJKLM"});
    PagePtr page = TargetPage();
    Show(*page);
    const int field = FindRegion(*page, u"", MControl::kTextInput);
    const POINT pen = Middle(*page, field);
    MContextMenuBuilder builder;
    builder.platformKind = 1;
    MMenuItemList list;
    builder.Build(list, &sink, &pen);
    EXPECT_EQ(builder.kind, MContextMenuBuilder::kTextField);
    // Paste and copy are 0x608 and 0x605 here, while the key menu for the same field expects 0x607
    // and 0x606.
    EXPECT_EQ(Lines(list), "Вставить 0x608\nКопировать 0x605\nВвод текста 0x642\n- 0x0\nabc．def 0x62D\n"
                           "ABCDEFGHIJKL．．． 0x62E\n");
    EXPECT_FALSE(page->GetRegion(field)->GetActiveControl()->IsEditing()) << "a pen menu leaves it alone";
}

// With a null pen the focus index picks the target. Unlike in the pen menus, a selection over the
// whole page does not displace the focused link.
TEST_F(ContextMenu, UnderTheFocusOfASmartphone)
{
    PagePtr page = TargetPage();
    Show(*page);
    // Set once for all rows, since the answers are not cleared in this loop; the shared tail
    // expects the item that closes a window.
    answers[0x309] = 2;
    struct Row
    {
        const char* name;
        int focus;
        bool selection;
        int kind;
        std::string lines;
    };
    const std::string keyTail =
        "- 0x0\nЗакрыть окно 0x308\nВ Избранное 0x616\nСвойства страници 0x617\n- 0x0\n"
        "Отправить URL 0x62C\n";
    // The leading separator "- 0x0" with its line break is 6 characters, so substr(6) drops just
    // that line and the last row goes straight from "Новое окно" to "Закрыть окно".
    const Row rows[] = {
        {"a link, a selection never counts", FindRegion(*page, u"http://127.0.0.1:8080/one"), true,
         MContextMenuBuilder::kLink,
         "Открыть в фоне 0x306\nКопировать 0x603\nСохранить как 0xB04\nБыстрый поиск 0x614\n" + keyTail},
        {"an image link", FindRegion(*page, u"http://127.0.0.1:8080/big"), false,
         MContextMenuBuilder::kImageLink,
         "Размер изображения 0x612\nСохранить изображение 0x61C\nОткрыть в фоне 0x306\n" + keyTail},
        {"nothing focused: no separator after a single item", -1, false, MContextMenuBuilder::kPage,
         "Новое окно 0x301\n" + keyTail.substr(6)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        page->SetFocusIndex(row.focus);
        if (row.selection)
            page->GetSelection().SelectAll();
        MContextMenuBuilder builder;
        builder.platformKind = 3;
        MMenuItemList list;
        builder.Build(list, &sink, nullptr);
        EXPECT_EQ(builder.kind, row.kind);
        EXPECT_EQ(Lines(list), row.lines);
        // Undoes the first row's selection, so the later rows are built without one.
        page->GetSelection().Reset();
    }
}

TEST_F(ContextMenu, AKeyMenuForATextFieldPutsItIntoEditingFirst)
{
    PagePtr page = TargetPage();
    Show(*page);
    const int field = FindRegion(*page, u"", MControl::kTextInput);
    page->SetFocusIndex(field);
    MContextMenuBuilder builder;
    builder.platformKind = 4;
    MMenuItemList list;
    builder.Build(list, &sink, nullptr);
    EXPECT_EQ(builder.kind, MContextMenuBuilder::kTextField);
    EXPECT_TRUE(page->GetRegion(field)->GetActiveControl()->IsEditing());
    // Kept in a variable so that begin() and end() below belong to the same vector.
    const std::vector<std::string> calls = sink.Calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "Redraw 1 -1 0"), calls.end());
    EXPECT_EQ(Lines(list), "Вставить 0x607\nКопировать 0x606\nВвод текста 0x642\n");
    // Building the menu left the field in editing, so the edit box is closed before the test ends.
    page->GetFocusControl()->ClosePopup();
}

TEST_F(ContextMenu, WindowsMenuListsTheWindowsOnlyWhenThereAreTwo)
{
    struct Row
    {
        const char* name;
        bool withNew;
        std::vector<CString> titles;
        std::string lines;
    };
    const Row rows[] = {
        {"one window", true, {u"Only"}, "Новое окно 0x301\n"},
        {"one window, no new one", false, {u"Only"}, ""},
        {"two windows",
         true,
         {u"a.b", u""},
         "Новое окно 0x301\n- 0x0\na．b 0x400\n无标题 * 0x401\n- 0x0\nЗакрыть окно 0x308\n"},
        {"a long title is cut",
         false,
         {u"Short", u"A title far too long for the menu"},
         "Short 0x400\nA title far too  * 0x401\n- 0x0\nЗакрыть окно 0x308\n"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MMenuItemList list;
        AddWindowListItems(list, row.withNew, row.titles, 1);
        EXPECT_EQ(Lines(list), row.lines);
    }
}

} // namespace
} // namespace tovix::test
