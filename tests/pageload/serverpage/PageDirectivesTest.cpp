// The page directives: which names they take, the start page's modules typeset into a page (with the local
// pages' controls and history as recording fakes), and the timed jump counted down by the window's tick on
// the test clock and judged as the page's links are.

#include "render/gfx/MAppTimerTable.h"
#include "tests/pageload/script/ScriptFixture.h"
#include "tests/pageload/serverpage/ServerPageFixture.h"

#include "pageload/script/MTimerGoScriptAction.h"
#include "pageload/serverpage/PageDirectives.h"

#include "contracts/AppTimers.h"
#include "platform/kernel/detail/Clock.h"
#include "render/page/PageCommandRule.h"
#include "tests/support/Golden.h"
#include "tests/support/RecordingAppTimers.h"
#include "tests/support/RecordingLocalPages.h"

#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

// Tests run a directive through Run inside the BuildPage callback, while the typesetter still
// works on the page, and check the finished page afterwards.
class PageDirectivesTest : public ScriptFixture
{
protected:
    // The directive run while the page is typeset; its answer.
    int Run(MTypeSet& t, const char16_t* name, const char16_t* value)
    {
        // The record's second member stays null, so the directives run here have to manage with
        // the typesetter alone.
        return RunPageDirective(PageDirectiveRecord{&t, nullptr}, name, value);
    }

    // GoogleTest makes a new fixture object for each test, so the fakes start fresh there, but
    // they keep their state from row to row within one test.
    RecordingLocalPageControls controls;
    FakeHistory history;
};

// An answer of 1 means the directive took the pair, not that it added something: "no bar" and the
// unknown show_lp item answer 1 with no region. Names are compared with their case, so "Logo_pic"
// and "Show_model" answer 0.
TEST_F(PageDirectivesTest, NamesAreTakenExactly)
{
    struct Row
    {
        const char16_t* name;
        const char16_t* value;
        int answer;
        int regions; // regions the directive added
    };
    const Row rows[] = {
        {u"show_model", u"traffic_stat", 1, 0},
        {u"show_model", u"login_form", 1, 0},
        {u"show_model", u"logo_pic", 1, 1},
        {u"show_model", u"no_such_module", 0, 0},
        {u"show_model", u"Logo_pic", 0, 0},
        {u"Show_model", u"logo_pic", 0, 0},
        {u"sleep_and_jump", u"5|http://127.0.0.1/next", 1, 0},
        {u"sleep_and_jump", u"no bar", 1, 0},
        {u"show_lp", u"no_such_item", 1, 0},
        {u"include_page", u"ext:lp:no_such_item", 0, 0},
        {u"title", u"T", 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.name)) + " " + Utf8(CString(row.value)));
        // No row expects -1, so a callback that never ran fails the check.
        int answer = -1;
        int before = 0;
        PagePtr page = BuildPage(
            [&](MTypeSet& t)
            {
                // Counted just before the directive runs, so regions the page already holds are
                // not put down to it.
                before = t.GetPage()->GetRegionCount();
                answer = Run(t, row.name, row.value);
            });
        EXPECT_EQ(answer, row.answer);
        EXPECT_EQ(page->GetRegionCount() - before, row.regions);
    }
}

TEST_F(PageDirectivesTest, TheStartPageModulesIntoTheirDump)
{
    // One entry has a title and the other an empty one, so the dump covers both kinds. The list is
    // filled before the page is built because the history module runs during the build.
    history.entries = {{u"Новости", u"http://127.0.0.1/news", false},
                       {CString(), u"http://127.0.0.1/untitled", true}};
    PagePtr page = BuildPage(
        [&](MTypeSet& t)
        {
            // The dump is compared as a whole, so the order of this list is part of the expected
            // text.
            for (const char16_t* module : {u"logo_pic", u"url_box", u"search_box", u"history_rec",
                                           u"ver_info", u"favor_admin", u"traffic_stat", u"login_form"})
                EXPECT_EQ(ShowPageModule(PageDirectiveRecord{&t, nullptr}, module), 1);
        });
    EXPECT_TRUE(MatchesGoldenText(Dump(*page), "start-page.txt"));
    EXPECT_EQ(controls.favouriteBuilds, 1);
    EXPECT_EQ(ActionOf(*page).GetChildCount(), 1); // the favourites module answers the page's verbs too
}

TEST_F(PageDirectivesTest, TheHistoryShowsTenPagesAndAWayToTheRest)
{
    struct Row
    {
        int entries;
        int buttons;
        std::string last;
    };
    // The rows lie below, at and above the limit of ten. With 12 entries the pages take ids 0 to 9
    // and the button to the rest follows as id 10, which makes 11 buttons; with exactly 10 there
    // is no such button.
    const Row rows[] = {
        {3, 3, "\"» page 2\" -> \"ext:go:qz:http://127.0.0.1/2\" id 2"},
        {10, 10, "\"» page 9\" -> \"ext:go:qz:http://127.0.0.1/9\" id 9"},
        {12, 11, "\"» Еще...\" -> \"ext:page:historyman\" id 10"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.entries);
        // The fake outlives the row: without this the second row would see 3 + 10 = 13 entries.
        history.entries.clear();
        for (int index = 0; index < row.entries; ++index)
        {
            CString title;
            CString url;
            title.Format(u"page %d", index);
            url.Format(u"http://127.0.0.1/%d", index);
            history.entries.push_back({title, url, false});
        }
        PagePtr page = BuildPage([](MTypeSet& t) { AddHistoryModule(PageDirectiveRecord{&t, nullptr}); });
        std::vector<std::string> buttons;
        for (int index = 0; index < page->GetRegionCount(); ++index)
        {
            const std::string line = Utf8(page->GetRegion(index)->Dump());
            // A region whose dump lacks this marker is not counted as a button. The marker is five
            // characters long, so the text kept starts right after it, at the quoted title.
            const size_t row_at = line.find(" row ");
            if (row_at != std::string::npos)
                buttons.push_back(line.substr(row_at + 5));
        }
        // Has to stop the test on a mismatch, since back() on an empty list is undefined.
        ASSERT_EQ(static_cast<int>(buttons.size()), row.buttons);
        EXPECT_EQ(buttons.back(), row.last);
    }
}

// The window's one-second tick as the browser window gives it: the page's script action hears 1000 ms.
class WindowTick
{
public:
    // The route is set before the timer is posted, so a tick finds its handler. The handler keeps
    // references to the page and the window, so both must outlive this object; the tests declare
    // it after them and it is destroyed first.
    WindowTick(MQZPage& page, IUINotify& window) : m_timers(MAppTimerTable::GetInstance())
    {
        m_timers.Route(AppTimer::kScriptTick,
                       [&page, &window]
                       {
                           page.GetScriptAction()->OnEvent(1000, &window);
                           return 1;
                       });
        // The interval matches the 1000 ms handed to OnEvent, which keeps the script's count in
        // step with the clock.
        MAppTimerTable::GetInstance().PostTimer(AppTimer::kScriptTick, 1000, 0);
    }
    // The timer table outlives the test: the next test's tick starts afresh.
    ~WindowTick()
    {
        if (ITimer* table = ITimer::GetManager())
            table->KillTimer(AppTimer::kScriptTick);
    }

private:
    RecordingAppTimers m_timers;
};

TEST_F(PageDirectivesTest, ATimedJumpOpensItsTargetOnceWhenItsTimeIsOver)
{
    // The test clock is in place before the page and its timer are made and is removed after them,
    // so no real time enters the count.
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    RecordingUINotify window;
    PagePtr page = BuildPage([&](MTypeSet& t) { Run(t, u"sleep_and_jump", u"5|http://127.0.0.1/next"); });
    WindowTick tick(*page, window);
    Pump();
    auto jumps = [&window]
    {
        int count = 0;
        // The comparison adds 1 or 0, so other calls on the window do not disturb the count.
        for (const std::string& call : window.Calls())
            count += call == "PostToWindow http://127.0.0.1/next automatic";
        return count;
    };
    for (int second = 1; second <= 5; ++second)
    {
        clock.Advance(1000);
        Pump();
    }
    EXPECT_EQ(jumps(), 0); // 5000 ms counted: none left, not yet overdue
    // The sixth tick takes the count from 0 to -1000, and being below zero is what opens the
    // target.
    clock.Advance(1000);
    Pump();
    EXPECT_EQ(jumps(), 1);
    // Ten more ticks show that a jump that has fired stays spent although the timer goes on.
    for (int second = 0; second < 10; ++second)
    {
        clock.Advance(1000);
        Pump();
    }
    EXPECT_EQ(jumps(), 1);
}

// Modes 0 and 1 may run a command text. Mode 2 may go to an address, directly or through ext:go:,
// with the scheme in either case, but is refused other commands and local files.
TEST_F(PageDirectivesTest, ATimedJumpIsJudgedAsTheLinksOfItsPage)
{
    struct Row
    {
        const char* name;
        int mode;
        const char16_t* url;
        const char16_t* target;
        std::string call; // empty: refused
    };
    // An address is loaded by the page's own road, marked as no user action's.
    const Row rows[] = {
        {"a server page runs a command text", 1, kPageUrl, u"ext:page:settings",
         "ExecuteUrl ext:page:settings"},
        {"a server page goes to an address", 1, kPageUrl, u"http://127.0.0.1/next",
         "PostToWindow http://127.0.0.1/next automatic"},
        {"a page of the program runs a command text", 0, u"ext:page:start", u"ext:page:settings",
         "ExecuteUrl ext:page:settings"},
        {"an origin server's page goes to an address", 2, kPageUrl, u"HTTPS://127.0.0.1/next",
         "PostToWindow HTTPS://127.0.0.1/next automatic"},
        {"an origin server's page goes through ext:go: to an address", 2, kPageUrl,
         u"ext:go:go:https://127.0.0.1/next", "ExecuteUrl ext:go:go:https://127.0.0.1/next"},
        {"an origin server's page runs no command text", 2, kPageUrl, u"ext:page:settings", ""},
        {"an origin server's page opens no local file", 2, kPageUrl, u"file://\\Windows\\secret", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        RecordingUINotify window;
        PagePtr page = NewPage(240, 320);
        page->GetRequest().url = row.url;
        page->GetRequest().mode = row.mode;
        // With a wait of 0, one event of 1000 ms already makes the jump overdue, so no clock or
        // timer is needed.
        MTimerGoScriptAction jump(row.target, 0, page.get());
        // A refused jump also answers 1 and ends as fired, so it is not tried again on the next
        // tick.
        EXPECT_EQ(jump.DoEvent(1000, &window), 1);
        EXPECT_EQ(jump.GetRemaining(), MTimerGoScriptAction::kFired);
        EXPECT_EQ(window.Calls(), row.call.empty() ? std::vector<std::string>{} : std::vector{row.call});
        // Rows that post no request pass this loop without a check; the comparison of calls above
        // covers them.
        for (const MPageRequest& posted : window.Posted())
            EXPECT_EQ(posted.mode, MPageRequest::kModeOfCurrentPage);
        CString status;
        window.GetStatus(status, nullptr);
        // A refusal shows in the status text, while a permitted jump leaves it empty.
        EXPECT_EQ(status, row.call.empty() ? CString(kRefusedCommandStatus) : CString());
    }
}

TEST_F(PageDirectivesTest, AServerPageNamesItsDirectivesInMetaElements)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock scoped(clock);
    RecordingListener listener;
    const std::string bytes = ServerPageBytes("directives");
    // Stops here if the page's bytes could not be had, before an empty body reaches the parser.
    ASSERT_FALSE(bytes.empty());
    PagePtr page = BuildPage(
        [&](MTypeSet& t)
        {
            MQZ6Parser reader(&t, nullptr, &listener);
            // The stream reads through this reader, so the reader is declared first and outlives
            // it.
            std::unique_ptr<MBufReader> source = BytesReader(bytes);
            MDataInputStream stream(*source);
            EXPECT_TRUE(reader.ParseBody(stream, true));
        });
    std::string report;
    for (const std::string& line : listener.journal) // what no directive took goes on to the loader
        report += line + "\n";
    EXPECT_TRUE(MatchesGoldenText(report + Dump(*page), "directives.txt"));

    RecordingUINotify window;
    WindowTick tick(*page, window);
    Pump();
    for (int second = 0; second < 3; ++second)
    {
        clock.Advance(1000);
        Pump();
    }
    // The whole list of calls is compared, so within these three seconds the jump has opened once
    // and the window has recorded nothing else.
    EXPECT_EQ(window.Calls(), std::vector<std::string>{"PostToWindow http://127.0.0.1/next automatic"});
}

} // namespace
} // namespace tovix::test
