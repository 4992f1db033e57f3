/*
 * Drives the fixture's dispatcher through commands, posted requests, texts, pen input, settings,
 * resizes, timers and the start-up. Build makes windows from a layout string in which the star
 * marks the current one. The windows and the chain behind them write what reaches them into one
 * journal. Take hands these lines over and empties the journal, so a check sees just what came
 * since the one before. Settings, the UI object and the timer table are singletons that outlive a
 * test, so the tests that change them put them back at their end.
 */
#include "ui/window/MPenState.h"

#include "tests/ui/window/BrowserWindowsFixture.h"

#include "base/store/UserSettings.h"
#include "base/thread/MAppTimerTable.h"
#include "base/thread/MUIBridge.h"
#include "net/http/UserAgentProfile.h"
#include "net/services/MRunEnv.h"
#include "contracts/MPageRequest.h"
#include "render/gfx/MFont.h"
#include "render/page/MControl.h"
#include "render/page/MControlRegion.h"
#include "render/page/MQZPage.h"
#include "render/gfx/MUIApp.h"
#include "contracts/ShellCommands.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/RecordingAppTimers.h"
#include "tests/support/MessageWaits.h"
#include "contracts/AppTimers.h"
#include "ui/window/AppTimers.h"
#include "contracts/WindowCommands.h"

#include <gtest/gtest.h>

namespace
{

using tovix::test::BrowserWindowsFixture;
using tovix::test::FakeRunTimeHub;
using tovix::test::Journal;
using tovix::test::JournalWindow;
using Strings = std::vector<std::string>;

// Commands of the tests only.
constexpr UINT kProbe = 0x7E10;
constexpr UINT kTakenByWindow = 0x7E11;

// A zone of a window that takes every pen and writes it into the journal.
class PenZone : public IDisplayZone
{
public:
    explicit PenZone(Journal& journal) : m_journal(journal) {}
    // The zone covers 240 x 320, the size that the resize tests give back to the view, so the
    // small coordinates used below all fall inside it.
    const RECT* GetRect() override { return &m_rect; }
    void Paint(MDrawContext*, IUINotify*) override {}
    LPCWSTR GetClassName() const override { return u"PenZone"; }
    int OnPenDown(POINT point, IUINotify*) override { return Took("down", point); }
    int OnPenUp(POINT point, IUINotify*) override { return Took("up", point); }
    int OnPenMove(POINT point, IUINotify*) override { return Took("move", point); }

private:
    // Answers 1, so the zone counts as having handled the pen. A pen down at 10,20 becomes the
    // line "pen down 10,20", and the leading "pen" is what the tests filter the journal by.
    int Took(const char* what, POINT point)
    {
        m_journal.Add(std::string("pen ") + what + " " + std::to_string(point.x) + "," +
                      std::to_string(point.y));
        return 1;
    }

    // A reference and not a copy: the fixture's journal has to outlive the window that holds the
    // zone.
    Journal& m_journal;
    RECT m_rect = {0, 0, 240, 320};
};

// Keeps the lines that contain the part anywhere in them, in their order and with repeats. An
// expected list can then still prove the order, while lines of other kinds do not disturb it.
Strings Only(const Strings& lines, const std::string& part)
{
    Strings kept;
    for (const std::string& line : lines)
    {
        if (line.find(part) != std::string::npos)
            kept.push_back(line);
    }
    return kept;
}

using InputDispatch = BrowserWindowsFixture;
using DispatchThreads = BrowserWindowsFixture;
using AppTimers = BrowserWindowsFixture;

TEST_F(InputDispatch, CommandsReachTheWindowFirstAndThenTheChainWithItsSink)
{
    Build("N0* N1");
    // N1 answers 7 to this command alone. It has no answer prepared for kProbe, which therefore
    // goes on to the chain and ends as -1.
    Window(1).commandAnswers[kTakenByWindow] = 7;
    // The window travels as a plain number. The inner cast to IBrowserWindow has to come first,
    // because reinterpret_cast does not adjust the address to the base class that the receiver
    // reads it as.
    const auto source = reinterpret_cast<LPARAM>(static_cast<IBrowserWindow*>(&Window(1)));
    EXPECT_EQ(m_dispatch.DispatchCommand(kProbe, 0, source), -1);
    EXPECT_EQ(m_dispatch.DispatchCommand(kTakenByWindow, 0, source), 7);
    EXPECT_EQ(m_dispatch.DispatchCommand(kProbe, 0, 0), -1);
    // The command that N1 answered with 7 has no chain line, so an answer other than -1 stops the
    // way. The last command named no source and went to N0, the current window.
    EXPECT_EQ(journal.Take(), (Strings{"N1 0x7E10", "chain 0x7E10 from N1", "N1 0x7E11", "N0 0x7E10",
                                       "chain 0x7E10 from N0"}));

    // 0xA13 only clears the pen flag: the listeners never see it
    m_dispatch.SetPenTracking(true);
    EXPECT_EQ(m_dispatch.DispatchCommand(ShellCommand::kClearPenFlag, 0, 0), -1);
    EXPECT_FALSE(m_dispatch.IsPenDown());
    EXPECT_EQ(journal.Take(), (Strings{"N0 0xA13"}));

    MPageRequest request;
    request.url = u"http://127.0.0.1/p";
    EXPECT_EQ(m_dispatch.DispatchPosted(&request, source), -1);
    // A null request is answered with 1 before it reaches a window or the chain: the journal below
    // holds only the two lines of the real request.
    EXPECT_EQ(m_dispatch.DispatchPosted(nullptr, source), 1);
    EXPECT_EQ(journal.Take(),
              (Strings{"N1 posted http://127.0.0.1/p", "chain posted http://127.0.0.1/p mode 0 from N1"}));
}

// A text that starts with "ext:>>" is cut at ">" into pieces that run one after the other, and the
// whole answers 1 even where the chain leaves each piece unanswered. A plain address answers what
// its single run gave, here -1.
TEST_F(InputDispatch, TextsRunAsAddressesOrAsSequencesForOneWindow)
{
    Build("N0* N1");
    struct Row
    {
        const char16_t* text;
        int source; // the window's index, or -1 for the current one
        LRESULT answer;
        Strings reached;
    };
    // In the second row ">>a.com>>>ext:x:y>" is left after the opening "ext:>>". The runs of ">"
    // give no empty pieces and the last one adds nothing, so two pieces remain: "a.com", which
    // becomes "ext:go:go:a.com", and "ext:x:y", which stays as it is. The null text reaches nobody
    // and answers -1.
    const Row rows[] = {
        {u"ext:>>ext:page:fav2:>ext:refresh",
         -1,
         1,
         // nobody reloads yet, so the window's reload answers -1 and the text goes on to the chain
         {"N0 ext:page:fav2:", "chain ext:page:fav2: from N0", "N0 ext:refresh",
          "chain ext:refresh from N0"}},
        // runs of ">" cut once, and a piece without "ext:" is an address
        {u"ext:>>>>a.com>>>ext:x:y>",
         1,
         1,
         {"N1 ext:go:go:a.com", "chain ext:go:go:a.com from N1", "N1 ext:x:y", "chain ext:x:y from N1"}},
        {u"www.a.com", -1, -1, {"N0 ext:go:go:www.a.com", "chain ext:go:go:www.a.com from N0"}},
        {nullptr, -1, -1, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.text ? tovix::test::Narrow(row.text) : "null");
        const LPARAM source =
            row.source < 0 ? 0 : reinterpret_cast<LPARAM>(static_cast<IBrowserWindow*>(&Window(row.source)));
        EXPECT_EQ(m_dispatch.RunUrlCommand(row.text, source), row.answer);
        // Lines without "ext:" are left out, so a command that a piece sets off in the window does
        // not count here.
        EXPECT_EQ(Only(journal.Take(), "ext:"), row.reached);
    }
}

TEST_F(InputDispatch, AWindowClosedByAPieceOfASequenceStillTakesTheRest)
{
    Build("N0 N1*");
    JournalWindow& closing = Window(1);
    // The window closes itself from inside its own handler, while the dispatcher is still in the
    // middle of the sequence.
    closing.urlActions["ext:test:close"] = [&closing]
    { closing.GetNotify()->SendCommand(WindowCommand::kCloseCurrentWindow, 0); };
    // Source 0 means the current window, and it is looked up once for the whole sequence. The
    // second piece still goes to N1, although N0 is current by then, so N1 has to stay alive until
    // its last piece has run.
    EXPECT_EQ(m_dispatch.RunUrlCommand(u"ext:>>ext:test:close>ext:test:after", 0), 1);
    EXPECT_EQ(Only(journal.Take(), "N1 ext:"), (Strings{"N1 ext:test:close", "N1 ext:test:after"}));
    EXPECT_EQ(Layout(), "N0*+");
}

// The pen flag decides whether a pen up counts. A pen down or a move sets it and kClearPenFlag
// clears it, so the up at 11,21 is dropped with 0 while the one at 13,23 passes after the move at
// 12,22.
TEST_F(InputDispatch, APenUpAfterTheFlagWasClearedIsDroppedUnlessAMoveCameBetween)
{
    Build("N0*");
    Window(0).AddZone(zentlib::MakeRef<PenZone>(journal));
    EXPECT_EQ(m_dispatch.OnViewPenDown(10, 20), 1);
    m_dispatch.DispatchCommand(ShellCommand::kClearPenFlag, 0, 0);
    EXPECT_EQ(m_dispatch.OnViewPenUp(11, 21), 0);
    m_dispatch.DispatchCommand(ShellCommand::kClearPenFlag, 0, 0);
    EXPECT_EQ(m_dispatch.OnViewPenMove(12, 22), 1);
    EXPECT_EQ(m_dispatch.OnViewPenUp(13, 23), 1);
    const DWORD viewDown = m_dispatch.GetPenDownTick();
    // PreviewPenDown reaches the zone and moves the pen point like the view's own pen down, but
    // leaves the tick of the last one alone.
    EXPECT_EQ(m_dispatch.PreviewPenDown(14, 24), 1);
    EXPECT_EQ(m_dispatch.GetPenPoint().x, 14);
    EXPECT_EQ(m_dispatch.GetPenPoint().y, 24);
    EXPECT_EQ(m_dispatch.GetPenDownTick(), viewDown) << "only the view's own pen down is timed";
    // There is no "pen up 11,21" between the first two lines: the dropped pen up never got to the
    // zone.
    EXPECT_EQ(Only(journal.Take(), "pen"),
              (Strings{"pen down 10,20", "pen move 12,22", "pen up 13,23", "pen down 14,24"}));
}

TEST_F(InputDispatch, SettingsAreCorrectedAndCopiedToTheUiAndTheirChangeIsPosted)
{
    UserSettings& settings = *UserSettings::GetInstance();
    // Copies only the record part of the settings singleton, which is given back at the end of the
    // test.
    const UserSettingsRecord saved = settings;
    MUIApp& app = MUIApp::GetInstance();
    app.ResetFonts(); // as the start-up does first
    struct Row
    {
        std::uint16_t typeface;
        std::uint16_t lineSpacing;
        std::uint16_t fontSize;
        std::uint16_t userAgent;
        std::uint16_t expectedSpacing;
        int expectedFontHeight; // 0: the menu font's
    };
    // In the first row typeface 999 falls back to 0, spacing 9 to 2, and font size 3 gives a
    // height of 12. Spacing 6 is still kept while 7 becomes 2, so a value out of range goes to the
    // default and not to the nearest limit.
    const Row rows[] = {
        {999, 9, 3, 4, 2, 12}, {0, 6, 0, 1, 6, 0}, {0, 7, 0, 1, 2, 0}, // the first spacing above the largest
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << "spacing " << row.lineSpacing << " font " << row.fontSize);
        // A new hub for each row, so that its count of font builds starts again and must be
        // exactly 1 after one ApplySettings.
        FakeRunTimeHub hub;
        Build("N0*");
        settings.typefaceIndex = row.typeface;
        settings.lineSpacing = row.lineSpacing;
        settings.fontSize = row.fontSize;
        settings.userAgentIndex = row.userAgent;
        settings.penDragScrolls = 1;
        settings.smoothScroll = 1;
        settings.hideScrollBar = 1;
        m_dispatch.ApplySettings();
        EXPECT_EQ(settings.typefaceIndex, 0);
        EXPECT_EQ(settings.lineSpacing, row.expectedSpacing);
        EXPECT_EQ(app.GetLineSpacing(), row.expectedSpacing);
        EXPECT_EQ(app.GetPageFontHeight(),
                  row.expectedFontHeight ? row.expectedFontHeight : app.GetMenuFont()->GetHeight());
        EXPECT_EQ(GetUaProfileIndex(), row.userAgent);
        CString userAgent;
        // The choice of user agent must arrive in two places: as the profile index and as the text
        // stored under "cua".
        EXPECT_TRUE(MRunEnv::GetInstance().GetCopy(u"cua", userAgent));
        EXPECT_EQ(userAgent, GetUserAgentProfile(row.userAgent).userAgent);
        EXPECT_EQ(app.GetDragMode(), 1);
        EXPECT_EQ(app.GetSmoothScrolling(), 1);
        EXPECT_TRUE(app.AreScrollBarsHidden());
        EXPECT_EQ(hub.fontInfoBuilds, 1);
        // The skin is set inside the call, but the news of the change is posted: its lines appear
        // only once the messages have been pumped.
        EXPECT_EQ(journal.Take(), (Strings{"skin " + std::to_string(settings.skinIndex)}));
        tovix::test::UIAppView::Pump();
        EXPECT_EQ(journal.Take(), (Strings{"N0 0xA0F", "chain 0xA0F from N0"}));
    }
    // The cast assigns the record part alone. Applying it again brings the UI back in line with
    // the restored values, and the pump delivers the posted change here instead of leaving it for
    // a later test.
    static_cast<UserSettingsRecord&>(settings) = saved;
    m_dispatch.ApplySettings();
    tovix::test::UIAppView::Pump();
}

TEST_F(InputDispatch, AResizeSetsTheViewSizeAndTellsTheListenersUnlessItIsEmpty)
{
    Build("N0*");
    // A width of 0 is enough to make the area empty, even with a height of 300. Neither the window
    // nor the chain hears of it.
    m_dispatch.OnViewResize(RECT{0, 0, 0, 300});
    EXPECT_EQ(journal.Take(), Strings{});
    m_dispatch.OnViewResize(RECT{0, 0, 200, 300});
    EXPECT_EQ(MUIApp::GetInstance().GetViewWidth(), 200);
    EXPECT_EQ(MUIApp::GetInstance().GetViewHeight(), 300);
    EXPECT_EQ(journal.Take(), (Strings{"N0 0xA0B", "chain 0xA0B from N0"}));
    // The UI object is shared by the tests, so the size goes back to 240 x 320.
    MUIApp::GetInstance().SetViewSize(240, 320);
}

// A control of a fixed size; an edited text field, or a block that pushes the field down the page.
class SizedControl : public MControl
{
public:
    SizedControl(int kind, SIZE size) : m_kind(kind), m_size(size) {}
    int GetKind() const override { return m_kind; }
    // Only the text field reports that it is being edited, which is what makes a resize scroll to
    // it.
    int IsEditing() const override { return m_kind == kTextInput ? 1 : 0; }
    void GetPreferredSize(SIZE& out) const override { out = m_size; }

private:
    int m_kind;
    SIZE m_size;
};

// The region keeps a bare pointer to the control while the page takes ownership of both. The
// pointer must be set before the control is moved into the page, as the local unique_ptr is empty
// afterwards.
void AddControl(MQZPage& page, int kind, SIZE size)
{
    auto control = std::make_unique<SizedControl>(kind, size);
    auto region = std::make_unique<MControlRegion>();
    region->SetControl(control.get());
    page.AddResource(std::move(control));
    page.AddRegion(std::move(region));
}

TEST_F(InputDispatch, AResizeKeepsTheEditedFieldInViewAndItsBoxKeepsThePenInsideThePage)
{
    Build("N0*");
    Window(0).AddZone(zentlib::MakeRef<PenZone>(journal));
    MQZPage* page = Window(0).GetPage();
    // The first block pushes the field below a view 300 high, and the second leaves enough page
    // under it for the scroll positions expected below.
    AddControl(*page, MControl::kButton, SIZE{0, 600});
    AddControl(*page, MControl::kTextInput, SIZE{100, 20});
    AddControl(*page, MControl::kButton, SIZE{0, 600});
    // Index 1 is the text field, the second of the three controls added.
    page->SetFocusIndex(1);

    m_dispatch.OnViewResize(RECT{0, 0, 240, 300});
    const RECT field = page->GetFocusRegion()->GetBounds();
    ASSERT_GT(field.bottom, 300);
    EXPECT_EQ(page->GetScrollY(), field.bottom - 300 + 4) << "the field's bottom 4 pixels above the view's";
    // Scrolls 50 pixels past the field's top, so the field of 20 pixels is hidden above the view.
    // The next resize has to scroll back: with a top at 600 that is from 650 to 596.
    page->SetScrollY(field.top + 50);
    m_dispatch.OnViewResize(RECT{0, 0, 240, 320});
    EXPECT_EQ(page->GetScrollY(), field.top - 4) << "the field's top 4 pixels below the view's";
    MUIApp::GetInstance().SetViewSize(240, 320);
    journal.Take();

    const RECT area = *page->GetRect();
    // The field is still focused and edited here. The pen down gets through to the zone, while the
    // move and the up leave no line and the pen flag ends cleared.
    m_dispatch.OnViewPenDown(area.left + 1, area.top + 1);
    m_dispatch.OnViewPenMove(area.left + 2, area.top + 2);
    m_dispatch.OnViewPenUp(area.left + 3, area.top + 3);
    EXPECT_FALSE(m_dispatch.IsPenDown());
    EXPECT_EQ(Only(journal.Take(), "pen"),
              (Strings{"pen down " + std::to_string(area.left + 1) + "," + std::to_string(area.top + 1)}))
        << "only the pen down, which closes the field's popup";
}

// A typed address and the window's other hand-offs reach the sending window and then the chain the same way
// from the UI thread, straight (no message to the view), and from a loading thread, as the view's messages.
TEST_F(DispatchThreads, HandOffsReachTheSendingWindowStraightOnTheUiThreadAndAsMessagesFromAnother)
{
    Build("N0* N1");
    Window(1).commandAnswers[kTakenByWindow] = 7;
    // The sink belongs to N1, which is not the current window. Lines that name N1 thus prove that
    // the sender was passed on and not replaced by the current window.
    IUINotify* sink = Window(1).GetNotify();
    for (const bool uiThread : {true, false})
    {
        SCOPED_TRACE(uiThread ? "the UI thread" : "a loading thread");
        const int messages = m_view.bridgeMessages;
        LRESULT taken = 0;
        // Both rounds run the same five calls and must leave the same journal. The answer 7 has to
        // come back to the caller even from the other thread, so SendCommand waits there until the
        // UI thread has answered.
        const auto handOff = [&]
        {
            MPageRequest request;
            request.url = u"http://127.0.0.1/p";
            sink->SendCommand(kProbe, 0);
            taken = sink->SendCommand(kTakenByWindow, 0);
            sink->ExecuteUrl(u"127.0.0.1/typed");
            sink->PostToWindow(&request);
            MUIBridge::GetInstance().SendCommand(kProbe, 0); // no source: the current window
        };
        if (uiThread)
            handOff();
        else
            EXPECT_TRUE(tovix::test::RunOnAnotherThreadServing(handOff));
        EXPECT_EQ(taken, 7);
        EXPECT_EQ(
            journal.Take(),
            (Strings{"N1 0x7E10", "chain 0x7E10 from N1", "N1 0x7E11", "N1 ext:go:go:127.0.0.1/typed",
                     "chain ext:go:go:127.0.0.1/typed from N1", "N1 posted http://127.0.0.1/p",
                     "chain posted http://127.0.0.1/p mode 0 from N1", "N0 0x7E10", "chain 0x7E10 from N0"}));
        // One message for each of the five hand-offs of the loading thread, and none on the UI
        // thread, where the calls go straight through.
        EXPECT_EQ(m_view.bridgeMessages - messages, uiThread ? 0 : 5);
    }
}

TEST_F(AppTimers, TicksGoToTheirHandlersOrTheCurrentWindowAndAnAnswerOf0EndsTheTimer)
{
    FakeRunTimeHub hub;
    MAppTimerTable& timers = MAppTimerTable::GetInstance();
    // Timers set without a callback of their own land in OnAppTimer, which sorts them by their id.
    timers.SetDefaultCallback(&OnAppTimer);
    struct Row
    {
        INT_PTR id;
        int windowAnswer;
        bool windowListVisible;
        bool penDown;
        bool atWindow;
        bool kept;
    };
    // kScriptTick goes to the window, whose 0 ends it. kAutoRefresh is handled elsewhere and goes
    // on although the window would answer 0. kPageAnimation reaches the window only while the
    // window list is hidden, and ends when it is shown. The ids 0x70 and 0x99 go to the window
    // too, and its answer decides.
    const Row rows[] = {
        {AppTimer::kStatusDots, 1, false, false, true, true},
        {AppTimer::kScriptTick, 0, false, false, true, false},
        {AppTimer::kPageAnimation, 1, false, false, true, true},
        {AppTimer::kPageAnimation, 1, true, false, false, false},
        {AppTimer::kAutoRefresh, 0, false, false, false, true},
        // the slide waits while the pen holds the page; with nothing to slide it ends
        {AppTimer::kPageSlide, 0, false, true, false, true},
        {AppTimer::kPageSlide, 1, false, false, false, false},
        {AppTimer::kFling, 1, false, false, true, true},
        {AppTimer::kServiceTick, 1, false, false, false, false},
        {AppTimer::kScrollRepeat, 0, false, false, true, false},
        {AppTimer::kContentQuery, 0, false, false, false, true},
        // without tasks due it stays killed
        {AppTimer::kTimedTasks, 1, false, false, false, false},
        {AppTimer::kClock, 1, false, false, true, true},
        {AppTimer::kListFling, 1, false, false, true, true},
        {AppTimer::kReleaseIdle, 0, false, false, false, true},
        {0x70, 1, false, false, true, true},
        {0x99, 0, false, false, true, false},
    };
    Build("N0*");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(tovix::test::Hex(static_cast<UINT>(row.id)));
        Window(0).timerAnswer = row.windowAnswer;
        chrome.windowListVisible = row.windowListVisible;
        m_dispatch.SetPenTracking(row.penDown);
        // The interval does not matter for the test, as the ticks are made by calling OnTimer
        // directly.
        ASSERT_TRUE(timers.SetTimer(row.id, 1000, 0));
        timers.OnTimer(row.id);
        EXPECT_EQ(Only(journal.Take(), "timer").size(), row.atWindow ? 1u : 0u);
        // a second tick reaches a handler only while the timer runs (every kept one answers non-zero)
        EXPECT_EQ(timers.OnTimer(row.id) != 0, row.kept);
        journal.Take();
        // A kept timer would otherwise stay in the shared table after its row.
        timers.KillTimer(row.id);
    }
    // The service timer was ticked twice in its row, but its first tick ended it, so the hub saw
    // just one.
    EXPECT_EQ(hub.serviceTicks, 1);
    chrome.windowListVisible = false;
    m_dispatch.SetPenTracking(false);
}

TEST_F(AppTimers, StartUpRunsInItsOrderAndArmsTheApplicationTimers)
{
    struct Row
    {
        const char16_t* sn;
        bool firstRunShown;
        bool addressGiven;
        Strings firstPage;
    };
    // The rows vary the sn, the first-run check and a given address. With an sn and an address no
    // start page is opened at all, while without an sn the address makes no difference to the
    // first page.
    const Row rows[] = {
        {u"", true, false, {"chain ext:page:init from plain"}},
        {u"", true, true, {"chain ext:page:init from plain"}},
        // with an sn the window's start page: the home page once the first-run check was shown
        {u"sn1", true, false, {"chain ext:qz:querry from plain", "chain ext:page:homepage from plain"}},
        {u"sn1", false, false, {"chain ext:page:init from plain"}},
        // an address to open takes the start page's place
        {u"sn1", false, true, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(tovix::test::Narrow(row.sn) + (row.addressGiven ? " with an address" : ""));
        FakeRunTimeHub hub(row.sn);
        hub.firstRunShown = row.firstRunShown;
        m_dispatch.StartUi(row.addressGiven);
        // 0xA01 and 0xA03 go out before there is a window, hence "from none". The skin and the
        // bars follow, then the first page, and 0xA06 comes last, when the window can be named as
        // its source.
        Strings expected = {"chain 0xA01 from none", "chain 0xA03 from none",
                            "skin " + std::to_string(UserSettings::GetInstance()->skinIndex), "build bars"};
        expected.insert(expected.end(), row.firstPage.begin(), row.firstPage.end());
        expected.push_back("chain 0xA06 from plain");
        EXPECT_EQ(journal.Take(), expected);
        EXPECT_EQ(Layout(), "plain*+");
        EXPECT_EQ(hub.fontInfoBuilds, 1);
        // Takes the ticks in place of the application's handlers, so that firing the timers by
        // hand below only shows how StartUi armed them.
        tovix::test::RecordingAppTimers ticks(MAppTimerTable::GetInstance());
        Strings armed;
        for (INT_PTR id : {AppTimer::kScriptTick, AppTimer::kAutoRefresh, AppTimer::kServiceTick,
                           AppTimer::kContentQuery, AppTimer::kReleaseIdle})
        {
            MAppTimerTable::GetInstance().OnTimer(id);
            MAppTimerTable::GetInstance().KillTimer(id);
        }
        for (const auto& tick : ticks.Ticks())
            armed.push_back(tovix::test::Hex(static_cast<UINT>(tick.id)) + " " +
                            std::to_string(tick.interval) + " " + std::to_string(tick.parameter));
        // Each line is the id, the interval in milliseconds and the parameter: "0x68 1000 0" is a
        // tick every second with parameter 0.
        EXPECT_EQ(armed,
                  (Strings{"0x68 1000 0", "0x6A 10000 0", "0x6D 20000 0", "0x74 6000 0", "0x7A 3000 0"}));
        journal.Take();
    }
}

} // namespace
