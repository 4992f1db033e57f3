// The bars with a text field and the side bar, with the edit box they ask for recorded as the view sees it:
// the field's edit commands (a table), the search bar's highlight following the field, its find buttons, the
// input bar's submitted texts (a table), and the side bar's links, menu and key walk with the tab bar above
// it.
#include "ui/bar/MEditBarBtn.h"
#include "ui/bar/MInputBarWin.h"
#include "ui/bar/MWindowZone.h"
#include "ui/chrome/MSearchBarWin.h"
#include "ui/chrome/MSidBarWin.h"
#include "ui/chrome/MSideBarWindows.h"
#include "ui/chrome/MWinTagBarWin.h"

#include "net/services/CDLinkList.h"
#include "render/page/MQZPage.h"
#include "render/zone/IDisplayZone.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/MMenuItemList.h"
#include "contracts/WindowCommands.h"
#include "contracts/IInputHistory.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/support/Golden.h"
#include "tests/ui/bar/BarKit.h"
#include "tests/support/RecordingChrome.h"
#include "tests/ui/chrome/RecordingRoster.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

constexpr RECT kWindow = {0, 0, 240, 320};
constexpr UINT kVkReturn = 13;

// The find texts and typed addresses, in memory.
class MemoryInputHistory : public IInputHistory
{
public:
    // The object is the registered history for as long as it lives. As a fixture member it is
    // there before the test makes a bar, and it goes after the bars that the tests hold.
    MemoryInputHistory() { ServiceSlot<IInputHistory>::Set(this); }
    ~MemoryInputHistory() override { ServiceSlot<IInputHistory>::Set(nullptr); }
    void GetLastFindText(CString& out) override { out = lastFind; }
    void LoadTypedUrls(std::vector<CString>&) override {}
    void AddTypedUrl(const CString& text) override { typed.push_back(Utf8(text)); }
    void ClearTypedUrls() override {}
    // Keeps the latest text only, which is the one GetLastFindText hands out.
    void AddFindText(const CString& text) override { lastFind = text; }

    CString lastFind;
    std::vector<std::string> typed;
};

// Keeps a null argument apart from an empty text: a highlight taken away reads "highlight null",
// while an empty submitted text reads "submitted " with nothing after it. Otherwise the argument
// must point to a zero-terminated text.
std::string TextOrNull(UINT_PTR argument)
{
    return argument ? Utf8(CString(reinterpret_cast<LPCWSTR>(argument))) : "null";
}

class BarFields : public BarFixture
{
protected:
    void SetUp() override
    {
        BarFixture::SetUp();
        // From here on the commands that reach the view are answered by Record, so a test steers
        // the bar through boxField and reads the rest from the posted lines.
        onCommand = [this](MCommandRecord& record, LPARAM)
        { return Record(record.command, record.argument); };
    }
    // A field that went while edited posted its box's closing: the post records are freed before the view
    // goes.
    void TearDown() override
    {
        Pump();
        BarFixture::TearDown();
    }

    // The view's answers, and what it saw in words: the edit box requests, closes, highlights, finds,
    // submitted texts and menus by their contents, other commands by number.
    LRESULT Record(UINT command, UINT_PTR argument)
    {
        switch (command)
        {
        case EditBoxCommand::kOpen:
        {
            const auto& request = *reinterpret_cast<const MEditBoxRequest*>(argument);
            // The request has a corner and a size while RectText takes edges, so 7, 299, 228 and
            // 18 become the edges 7, 299, 235 and 317 and print as [7,299 228x18].
            posted.push_back(
                "open " + TextOrNull(reinterpret_cast<UINT_PTR>(request.text)) + " " + Who(request.field) +
                " " +
                RectText(RECT{request.x, request.y, request.x + request.width, request.y + request.height}));
            return 1;
        }
        // A question and not an event: it is answered without adding a line, so the expected lists
        // do not show how often a field asks. The null that boxField starts with says that the box
        // belongs to no field.
        case EditBoxCommand::kCurrentField:
            return reinterpret_cast<LRESULT>(boxField);
        case EditBoxCommand::kClose:
            posted.push_back("close " + Who(reinterpret_cast<const MEditBarBtn*>(argument)));
            return 1;
        case WindowCommand::kHighlightText:
            posted.push_back("highlight " + TextOrNull(argument));
            return 1;
        case WindowCommand::kFindInPage:
        {
            const auto& request = *reinterpret_cast<const MFindRequest*>(argument);
            posted.push_back("find " + TextOrNull(reinterpret_cast<UINT_PTR>(request.text)) +
                             (request.forward ? " forward" : " back"));
            return 1;
        }
        case EditBoxCommand::kSubmitted:
            posted.push_back("submitted " + TextOrNull(argument));
            return 1;
        case WindowCommand::kPopupMenu:
        {
            const auto& menu = *reinterpret_cast<const MMenuItemList*>(argument);
            std::string line = "menu at " + std::to_string(menu.popupX) + "," + std::to_string(menu.popupY);
            // Each item is written as its text and the command text it would run, and the state
            // value 8 is the one that reads as checked.
            for (int index = 0; index < menu.GetCount(); ++index)
                line += " | " + Utf8(menu.GetItem(index)->text) + " " +
                        Utf8(menu.GetItem(index)->commandText) +
                        (menu.GetItem(index)->state == 8 ? " checked" : "");
            posted.push_back(line);
            return 1;
        }
        // Numbers are decimal here while the sources write them in hex: 0x207 appears as "cmd 519
        // 0".
        default:
            posted.push_back("cmd " + std::to_string(command) + " " + std::to_string(argument));
            return 1;
        }
    }

    // Compares addresses and never looks into the field, so it also works for a field that has
    // already been destroyed. A null field is "other", even while no known field is set.
    std::string Who(const MEditBarBtn* field) const
    {
        return field && field == knownField ? "field" : "other";
    }

    // A screen point in the middle of the bar's button index.
    static POINT At(MButtonBarWin& bar, int index)
    {
        RECT rect;
        bar.ContentRectToScreen(&rect, bar.GetButton(index)->GetRect());
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    MemoryInputHistory history;
    RecordingRoster roster;
    RecordingChrome chrome;
    // Has to be set by each test before it reads lines that name a field; until then every field
    // reads as "other".
    const MEditBarBtn* knownField = nullptr;
    const MEditBarBtn* boxField = nullptr;
};

TEST_F(BarFields, TheFieldAnswersItsEditCommands)
{
    Held<MInputBarWin> bar{new MInputBarWin(nullptr, -1)};
    // The layout comes first because both the inside point below and the rectangle expected for
    // the box depend on where the field lies.
    bar->Layout(kWindow, true);
    MEditBarBtn* field = bar->GetField();
    knownField = field;
    // A field of the same bar that is not the one the bar edits, so the rows with it check that
    // commands are matched by field and not merely by bar.
    MEditBarBtn other(bar.get(), 0);
    const POINT inside = At(*bar, 0);
    const POINT above = {10, 10};
    PageMenuRequest aboveRequest{&above, nullptr};
    const MEditTextNotice typed{u"typed", nullptr, field};
    const MEditTextNotice elsewhere{u"elsewhere", nullptr, &other};
    // The field is brought to the editing state, given the command, and then checked for the
    // answer, the state after, what the view saw and the text. A row that names no text expects an
    // empty one.
    struct Row
    {
        const char* name;
        bool editing;
        UINT command;
        UINT_PTR argument;
        LRESULT answer;
        bool editingAfter;
        std::vector<std::string> seen;
        const char* text = "";
    };
    // The two spaces stand around the field's empty text. Starting to edit sends the field's real
    // rectangle; a typed key sends [0,0 -1x-1] instead, and a text set from outside sends [0,0
    // 0x0].
    const std::string box = "open  field [7,299 228x18]";
    // An answer of -1 passes the command on, and an idle field gives it for keys, so Enter still
    // reaches the window. While editing, Enter submits first and closes the box after. The notice
    // that the box has finished stores its text but neither ends the editing state nor asks for a
    // close.
    const Row rows[] = {
        {"a typed key while idle", false, MenuCommand::kTextInput, 0, -1, false, {}},
        {"a typed key while editing", true, MenuCommand::kTextInput, 0, 1, true, {"open  field [0,0 -1x-1]"}},
        {"Enter while idle goes on to the window", false, IDisplayZone::kKeyDown, kVkReturn, -1, false, {}},
        {"Enter while editing submits",
         true,
         IDisplayZone::kKeyDown,
         kVkReturn,
         1,
         false,
         {"submitted ", "close field"}},
        {"another key while editing", true, IDisplayZone::kKeyDown, 65, 0, true, {}},
        {"the box's text",
         true,
         EditBoxCommand::kTextChanged,
         ArgumentFor<EditBoxCommand::kTextChanged>(&typed),
         1,
         true,
         {},
         "typed"},
        {"another field's text",
         true,
         EditBoxCommand::kTextChanged,
         ArgumentFor<EditBoxCommand::kTextChanged>(&elsewhere),
         -1,
         true,
         {}},
        {"the box closed with its text",
         true,
         EditBoxCommand::kFinished,
         ArgumentFor<EditBoxCommand::kFinished>(&typed),
         1,
         true,
         {},
         "typed"},
        {"start editing this field",
         false,
         EditBoxCommand::kStartEditing,
         ArgumentFor<EditBoxCommand::kStartEditing>(field),
         1,
         true,
         {box}},
        {"start editing another",
         false,
         EditBoxCommand::kStartEditing,
         ArgumentFor<EditBoxCommand::kStartEditing>(&other),
         -1,
         false,
         {}},
        {"stop editing", true, EditBoxCommand::kStopEditing, 0, 1, false, {"close field"}},
        {"stop while idle", false, EditBoxCommand::kStopEditing, 0, -1, false, {}},
        {"the menu away from the field",
         true,
         WindowCommand::kEditContextMenu,
         ArgumentFor<WindowCommand::kEditContextMenu>(&aboveRequest),
         -1,
         true,
         {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The rows share one field, so each one sets the state it needs, whatever the row before
        // left behind.
        if (row.editing)
            field->SetEditing(true);
        else if (field->IsEditing())
            field->SetEditing(false);
        field->SetText(u"");
        // Drops the open or close lines that the preparation above caused, so the row sees only
        // what its own command does. It has to come after both the state and the text are set.
        TakePosted();
        EXPECT_EQ(bar->OnCommand(row.command, row.argument, nullptr), row.answer);
        EXPECT_EQ(field->IsEditing(), row.editingAfter);
        EXPECT_EQ(TakePosted(), row.seen);
        EXPECT_EQ(Utf8(field->GetText()), row.text);
    }
    // the field's menu over the field while editing
    field->SetEditing(true);
    // The last row of the table sent the same request with a point above the bar and was refused;
    // with the point over the field the handler fills in the menu, which the request then owns.
    PageMenuRequest request{&inside, nullptr};
    EXPECT_EQ(bar->OnCommand(WindowCommand::kEditContextMenu,
                             ArgumentFor<WindowCommand::kEditContextMenu>(&request), nullptr),
              1);
    const std::unique_ptr<MMenuItemList>& menu = request.menu;
    // Fatal checks here, because the lines below dereference the menu and its first two items.
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetCount(), 2);
    EXPECT_EQ(Utf8(menu->GetItem(0)->text), "Вставить");
    EXPECT_EQ(menu->GetItem(0)->command, 0x608);
    EXPECT_EQ(Utf8(menu->GetItem(1)->text), "Копировать");
    EXPECT_EQ(menu->GetItem(1)->command, 0x605);
    // a field that goes while it is edited closes its box
    auto doomed = zentlib::MakeRef<MEditBarBtn>(bar.get(), 0);
    knownField = doomed.Get();
    doomed->SetEditing(true);
    TakePosted();
    // Drops the last reference. The close line is taken from the queue after the field is gone,
    // which works because Who only compares the address.
    doomed.Reset();
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"close field"}));
}

TEST_F(BarFields, ATapOpensTheBoxOverTheFieldAndNewTextsFollowIt)
{
    Held<MInputBarWin> bar{new MInputBarWin(nullptr, -1)};
    bar->Layout(kWindow, true);
    MEditBarBtn* field = bar->GetField();
    knownField = field;
    const int fontHeight = MUIApp::GetInstance().GetNormalFontHeight();
    EXPECT_EQ(bar->GetBarHeight(), fontHeight + 12);
    bar->SetText(u"http://127.0.0.1/");
    EXPECT_EQ(bar->OnPenDown(At(*bar, 0), nullptr), 1);
    EXPECT_EQ(bar->OnPenUp(At(*bar, 0), nullptr), 1);
    // One line for the whole tap: down and up together open the box once, with the text set before
    // it.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"open http://127.0.0.1/ field [7,299 228x18]"}));
    // a new text reaches the box only while the box is this field's
    bar->SetText(u"a");
    boxField = field;
    bar->SetText(u"b");
    // The text "a" is missing because the view then named no field as the box's owner. The
    // rectangle of [0,0 0x0] marks a new text and not a new place.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"open b field [0,0 0x0]"}));
    // a pen lifted outside the bar ends the editing
    EXPECT_EQ(bar->OnPenUp({120, 100}, nullptr), 0);
    // The pen lifted outside is answered with 0, so the bar leaves it to others, and still ends
    // the editing.
    EXPECT_FALSE(field->IsEditing());
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"close field"}));
}

TEST_F(BarFields, TheInputBarOpensASubmittedText)
{
    struct Row
    {
        const char16_t* typed;
        const char* opened;
    };
    // A text that begins with "ext:" is opened as it stands, and anything else gets
    // "ext:go:guess:" in front. Only the beginning counts, so "what is ext:foo" is still a guess,
    // and an empty text gives the bare prefix.
    const Row rows[] = {
        {u"abc", "ext:go:guess:abc"},
        {u"ext:page:x", "ext:page:x"},
        {u"", "ext:go:guess:"},
        {u"what is ext:foo", "ext:go:guess:what is ext:foo"},
    };
    Held<MInputBarWin> bar{new MInputBarWin(u"Перейти", -1)};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.opened);
        EXPECT_EQ(bar->OnCommand(EditBoxCommand::kSubmitted,
                                 ArgumentFor<EditBoxCommand::kSubmitted>(row.typed), nullptr),
                  1);
        // The command 0x207, which is 519, goes out before the address, and the order is part of
        // the check.
        EXPECT_EQ(TakePosted(), (std::vector<std::string>{"cmd 519 0", std::string("url ") + row.opened}));
        // The history gets what was typed, without the prefix added for opening.
        EXPECT_EQ(history.typed.back(), Utf8(CString(row.typed)));
    }
    // the submit button ends the editing and submits the field's text
    bar->Layout(kWindow, true);
    knownField = bar->GetField();
    bar->SetText(u"news");
    bar->GetField()->SetEditing(true);
    // Removes the open line that SetEditing caused, so that the list below starts with the
    // button's own effects.
    TakePosted();
    bar->OnPenDown(At(*bar, 1), nullptr);
    bar->OnPenUp(At(*bar, 1), nullptr);
    // The text is submitted before the box is closed. No address follows, since Record answers the
    // submitted text itself and does not hand it back to the bar.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"submitted news", "close field"}));
}

TEST_F(BarFields, TheSearchBarHighlightsTheFieldWhileShown)
{
    // Set before the bar is made and shown, as this is the text it highlights on appearing.
    history.lastFind = u"погода";
    Held<MSearchBarWin> bar{new MSearchBarWin};
    knownField = bar->GetField();
    MEditBarBtn other(bar.get(), 0);
    EXPECT_FALSE(bar->IsVisible());
    // The hidden bar lets Enter pass, and so does the shown one below while its field is not being
    // edited.
    EXPECT_EQ(bar->OnCommand(IDisplayZone::kKeyDown, kVkReturn, nullptr), -1);
    bar->SetVisible(true);
    bar->Layout(kWindow, true);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"highlight погода"}));
    // Enter while the field is not edited goes on to the window
    EXPECT_EQ(bar->OnCommand(IDisplayZone::kKeyDown, kVkReturn, nullptr), -1);
    const MEditTextNotice typed{u"пог", nullptr, bar->GetField()};
    const MEditTextNotice emptied{u"", nullptr, bar->GetField()};
    const MEditTextNotice elsewhere{u"x", nullptr, &other};
    // The bar acts on its own field's text but still answers -1, unlike the input bar, which
    // answers 1 to the same notice. An emptied field takes the highlight away with a null text,
    // and the notice about another field changes nothing.
    for (const MEditTextNotice* notice : {&typed, &emptied, &elsewhere})
        EXPECT_EQ(bar->OnCommand(EditBoxCommand::kTextChanged,
                                 ArgumentFor<EditBoxCommand::kTextChanged>(notice), nullptr),
                  -1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"highlight пог", "highlight null"}));
    // Text set by code sends no highlight, so the next list starts with the find requests. They
    // use the field's present text and not the last one highlighted.
    bar->GetField()->SetText(u"дождь");
    for (int button : {2, 3, 0})
    {
        bar->OnPenDown(At(*bar, button), nullptr);
        bar->OnPenUp(At(*bar, button), nullptr);
    }
    // Button 2 finds backwards and button 3 forwards; button 0 sends the command 0x620, which is
    // 1568.
    EXPECT_EQ(TakePosted(),
              (std::vector<std::string>{"find дождь back", "find дождь forward", "cmd 1568 0"}));
    bar->GetField()->SetEditing(true);
    TakePosted();
    bar->SetVisible(false);
    EXPECT_FALSE(bar->GetField()->IsEditing());
    // Hiding cleans up by itself: the highlight goes first, then the box is closed, and the field
    // is no longer edited.
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"highlight null", "close field"}));
    // a dialog page hides the bar
    bar->SetVisible(true);
    // SetVisible(true) is still in force here; IsVisible also depends on the roster's page, so the
    // answer changes without a call to the bar.
    roster.dialogPage = true;
    EXPECT_FALSE(bar->IsVisible());
}

class SideBar : public BarFields
{
protected:
    void SetUp() override
    {
        BarFields::SetUp();
        bar.reset(new MSidBarWin);
        MBufInputStream stream;
        SetStream(stream, LinkListData({{"http://127.0.0.1:8080/n", "Новости", ""},
                                        {"http://127.0.0.1:8080/w", "Погода", ""},
                                        {"http://127.0.0.1:8080/m", "Почта", ""}}));
        ASSERT_TRUE(links.Parse(stream));
        bar->Fill(links, u"http://127.0.0.1:8080/w");
        // The start for each test: link 1 of 0 to 2 is selected, no button is pressed, and the bar
        // is active, which the tests that begin on the page switch off first.
        bar->SetSelected(1, true);
        bar->ReleaseAllPressed();
        bar->Layout(kWindow, true);
    }

    // Goes straight to the side bar whichever bar has the focus, so the side bar alone has to
    // decide what the key does.
    LRESULT Key(UINT key) { return bar->OnCommand(IDisplayZone::kKeyDown, key, nullptr); }

    CDLinkList links;
    Held<MSidBarWin> bar;
};

TEST_F(SideBar, SetSideBarOpensAnotherLink)
{
    EXPECT_EQ(bar->GetName(), CString(u"SideBar"));
    EXPECT_FALSE(bar->GetTrackPen());
    // Of these texts the first alone posts an address. Link 1 is the one selected in SetUp, 9 is
    // past the last link, and neither "x" nor a missing number is taken as 0. The answer is -1
    // throughout, even for the text that opened a link.
    for (LPCWSTR text : {u"ext:setsidebar:2", u"ext:setsidebar:1", u"ext:setsidebar:9", u"ext:setsidebar:x",
                         u"ext:setsidebar:", u"ext:go:http://127.0.0.1/"})
        EXPECT_EQ(bar->OnUrl(text, nullptr), -1);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"url http://127.0.0.1:8080/m"}));
    // a link opens on pen down
    bar->OnPenDown(At(*bar, 0), nullptr);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"url http://127.0.0.1:8080/n"}));
}

TEST_F(SideBar, ItsMenuListsTheLinksUnderTheSelectedOne)
{
    const RECT& rect = bar->GetButton(1)->GetRect();
    // Both commands are answered with 1, yet the list below holds a single menu for the two of
    // them.
    EXPECT_EQ(bar->OnCommand(WindowCommand::kBarMenu, 0, nullptr), 1);
    EXPECT_EQ(bar->OnCommand(WindowCommand::kContextMenu, 0, nullptr), 1);
    const std::string at = std::to_string(rect.left) + "," + std::to_string(rect.bottom);
    EXPECT_EQ(TakePosted(), (std::vector<std::string>{"menu at " + at +
                                                      " | Новости ext:setsidebar:0 | Погода ext:setsidebar:1 "
                                                      "checked | Почта ext:setsidebar:2"}));
    bar->SetActive(false);
    EXPECT_EQ(bar->OnCommand(WindowCommand::kBarMenu, 0, nullptr), -1);
    EXPECT_EQ(bar->OnCommand(WindowCommand::kContextMenu, 0, nullptr), -1);
    // An empty set clears a plain button bar, but the side bar refuses it here and keeps its three
    // links.
    const MBtnSet none = {};
    EXPECT_EQ(
        bar->OnCommand(WindowCommand::kSetButtons, ArgumentFor<WindowCommand::kSetButtons>(&none), nullptr),
        -1);
    EXPECT_EQ(bar->GetButtonCount(), 3);
}

TEST_F(SideBar, FocusWalksFromThePageThroughTheBarsAndBack)
{
    Held<MQZPage> page{new MQZPage};
    roster.page = page.get();
    roster.Open(2);
    Held<MWinTagBarWin> tabBar{new MWinTagBarWin(2)};
    chrome.tabBar = tabBar.get();
    // SetUp leaves the side bar active, and the walk has to begin with the focus on the page.
    bar->SetActive(false);
    struct Step
    {
        UINT key;
        LRESULT answer;
        bool sideActive;
        bool tabActive;
        bool pageMark;
    };
    // The keys are 37 Left, 38 Up and 40 Down. Up goes from the page to the side bar and then to
    // the tab bar, where a further Up is taken but changes nothing. Down goes back the same way,
    // and once the page has the focus Down and Left are answered with -1. The page keeps its mark
    // for as long as either bar is active.
    const Step steps[] = {
        {38, 1, true, false, true},    {38, 1, false, true, true},   {38, 1, false, true, true},
        {40, 1, true, false, true},    {40, 1, false, false, false}, {40, -1, false, false, false},
        {37, -1, false, false, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "key " << step.key);
        EXPECT_EQ(Key(step.key), step.answer);
        EXPECT_EQ(bar->IsActive(), step.sideActive);
        EXPECT_EQ(tabBar->IsActive(), step.tabActive);
        EXPECT_EQ(page->HasSideBar(), step.pageMark);
    }
    EXPECT_TRUE(TakePosted().empty());
    // F2 opens the next link even without the focus; with it, Left and Right walk the links and wrap
    EXPECT_EQ(Key(0x71), 1);
    bar->SetActive(true);
    // F2 went from link 1 to 2. Right now wraps from 2 to 0, Left wraps back from 0 to 2, and the
    // second Left reaches 1, where the selection started.
    EXPECT_EQ(Key(39), 1);
    EXPECT_EQ(Key(37), 1);
    EXPECT_EQ(Key(37), 1);
    EXPECT_EQ(bar->GetSelectedIndex(), 1);
    // the redraws are sent, the links' addresses posted
    EXPECT_EQ(TakePosted(),
              (std::vector<std::string>{"cmd 2305 1", "cmd 2305 1", "cmd 2305 2", "cmd 2305 2",
                                        "url http://127.0.0.1:8080/m", "url http://127.0.0.1:8080/n",
                                        "url http://127.0.0.1:8080/m", "url http://127.0.0.1:8080/w"}));
}

TEST_F(SideBar, DockedOnTheLeftUpAndDownWalkTheLinks)
{
    Held<MQZPage> page{new MQZPage};
    roster.page = page.get();
    // This mode docks the bar on the left, which swaps the keys: Left and Right now move the focus
    // between page and bar, and Up and Down walk the links.
    bar->SetPocketPC(true);
    bar->SetActive(false);
    EXPECT_EQ(bar->GetDockSide(), MWindowView::kDockLeft);
    // Without the focus Down is not the bar's key. Left then takes the focus and marks the page, a
    // second Left is taken without effect, Down opens link 2, Up returns to link 1, and Right
    // gives the focus back to the page.
    EXPECT_EQ(Key(40), -1);
    EXPECT_EQ(Key(37), 1);
    EXPECT_TRUE(page->HasSideBar());
    EXPECT_EQ(Key(37), 1);
    EXPECT_EQ(Key(40), 1);
    EXPECT_EQ(Key(38), 1);
    EXPECT_EQ(Key(39), 1);
    EXPECT_FALSE(bar->IsActive());
    EXPECT_FALSE(page->HasSideBar());
    EXPECT_EQ(Key(39), -1);
    EXPECT_EQ(TakePosted(),
              (std::vector<std::string>{"url http://127.0.0.1:8080/m", "url http://127.0.0.1:8080/w"}));
}

TEST_F(SideBar, TheMakerGivesFramedLinksInAZoneOfTheirOwn)
{
    MSideBarWindows maker;
    std::string dumps;
    // Both modes go into one golden text, the plain one first, so the order of the values matters.
    for (bool pocketPC : {false, true})
    {
        auto made = maker.CreateSideBar();
        made->SetPocketPC(pocketPC);
        made->Fill(links, u"http://127.0.0.1:8080/m");
        EXPECT_TRUE(made->IsActive());
        // The zone is made over a bare pointer to the bar and declared after it, so it goes first
        // at the end of each round.
        auto zone = maker.CreateWindowZone(made.Get());
        zone->Layout(kWindow, true);
        dumps += Utf8(zone->DumpZones());
    }
    EXPECT_TRUE(MatchesGoldenText(dumps, "side-bar.txt"));
    EXPECT_NE(maker.CreateViewScroll(0).Get(), nullptr);
    Held<MWinTagBarWin> tabBar{new MWinTagBarWin(2)};
    chrome.tabBar = tabBar.get();
    roster.Open(2);
    // A tab bar that merely exists does not count as active; the maker's answer follows the state
    // of the bar that the chrome names.
    EXPECT_FALSE(maker.IsTabBarActive());
    tabBar->SetActive(true);
    EXPECT_TRUE(maker.IsTabBarActive());
}

} // namespace
} // namespace tovix::test
