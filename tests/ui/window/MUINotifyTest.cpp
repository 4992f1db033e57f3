/*
 * Tests the sink through which loading threads talk to their browser window: status texts,
 * repaints, finished pages, commands and the end of a load. SetPendingAction registers a loader,
 * cancels the one before it and makes the action hold a reference on the window. BeginWait then
 * takes the sink's event and EndAction sets it again, giving the window reference back. The
 * WindowSink tests check these steps and their reference counts on one thread. The SinkThreads
 * tests run them against real threads, with a test clock where time matters and a served message
 * loop where loaders need the UI thread.
 */
#include "ui/window/MUINotify.h"

#include "tests/ui/window/TestBrowserWindow.h"

#include "base/thread/RefPtr.h"
#include "contracts/WindowCommands.h"

#include "base/store/UserSettings.h"
#include "render/page/MRegion.h"
#include "tests/support/NarrowText.h"
#include "tests/support/ReleaseAfterThread.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/support/TestWaits.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using tovix::test::kWaitLimitMs;
using tovix::test::Narrow;
using tovix::test::TestBrowserWindow;
using tovix::test::TestLoader;
using tovix::test::TestWindowView;

// A command of the tests only: the window answers its argument + 1.
constexpr UINT kEcho = 0x7E01;

// The returned pointer holds the only reference, so a count of 1 at the end of a test means that
// the sink's actions gave back all of theirs.
zentlib::RefPtr<TestBrowserWindow> MakeWindow()
{
    return zentlib::MakeRef<TestBrowserWindow>();
}

MQZPage* MakePage(const char16_t* title, bool overlay = false)
{
    auto* page = new MQZPage();
    page->AddRegion(std::make_unique<MRegion>());
    page->SetTitle(title);
    page->GetRequest().url = CString(u"http://h/") + title;
    page->GetRequest().flags[MPageRequest::kFlagInternalRequest] = overlay ? 1 : 0;
    return page;
}

// The references on an object besides the one this call adds and gives back.
LONG References(zentlib::MRefData* object)
{
    // AddRef returns the new count, so an object held twice gives 3 - 1 = 2. With threads at work
    // the number may be out of date at once, so the tests read it when the loaders have ended.
    const LONG count = object->AddRef() - 1;
    object->Release();
    return count;
}
LONG References(IBrowserWindow* window)
{
    const LONG count = window->AddRef() - 1;
    window->Release();
    return count;
}

// A loader that never runs, kept pending with one reference of the sink's (the test keeps its own).
TestLoader* SetPending(MUINotify& sink)
{
    // A new loader has one reference and AddRef makes it two: one for the sink and one for the
    // caller, who has to adopt the returned pointer.
    auto* loader = new TestLoader();
    loader->AddRef();
    sink.SetPendingAction(loader);
    return loader;
}

TEST(WindowSink, StatusShowsOnlyWhileAnActionIsPending)
{
    struct Row
    {
        const char16_t* text;
        const char16_t* detail;
        bool pending;
        int answer;
        const char* status;
        int progress;
    };
    // A detail goes into brackets behind the text, and an empty or a null one leaves the brackets
    // out. In the last row nothing is pending, so GetStatus answers 0 although the texts and the
    // progress were set.
    const Row rows[] = {
        {u"Load", u"x", true, 1, "Load(x)", 40},
        {u"Load", u"", true, 1, "Load", 40},
        {u"Load", nullptr, true, 1, "Load", 40},
        {u"Load", u"x", false, 0, "left alone", -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.status);
        auto window = MakeWindow();
        MUINotify& sink = window.Get()->sink;
        auto loader = zentlib::RefPtr<TestLoader>::Adopt(row.pending ? SetPending(sink) : nullptr);
        sink.SetText(row.text);
        sink.SetDetail(row.detail);
        sink.SetProgress(40);
        // Start values that no row sets through the sink: if they are still there afterwards,
        // GetStatus did not touch its outputs.
        CString status = u"left alone";
        int progress = -1;
        EXPECT_EQ(sink.GetStatus(status, &progress), row.answer);
        EXPECT_EQ(Narrow(status), row.status);
        EXPECT_EQ(progress, row.progress);
        // Gives back the window reference of the pending action, without which the window would
        // outlive its row. In the row without an action the loader is null.
        sink.EndAction(loader.Get(), nullptr);
    }
}

TEST(WindowSink, PendingActionsAreCancelledWhenReplacedAndWhenTheWindowCloses)
{
    zentlib::RefPtr<TestLoader> first, second;
    {
        auto window = MakeWindow();
        MUINotify& sink = window.Get()->sink;
        first = zentlib::AdoptRef(SetPending(sink));
        EXPECT_EQ(References(first.Get()), 2);
        second = zentlib::AdoptRef(SetPending(sink));
        EXPECT_TRUE(first.Get()->cancelled) << "replaced";
        // Being replaced costs the first loader the sink's reference at once, and only the test's
        // own is left. Its hold on the window lasts until its EndAction.
        EXPECT_EQ(References(first.Get()), 1);
        EXPECT_TRUE(sink.HasPending());
        EXPECT_FALSE(second.Get()->cancelled);
        sink.CancelPending(); // the window closes
        EXPECT_TRUE(second.Get()->cancelled);
        EXPECT_EQ(References(second.Get()), 1);
        // Their threads end; the window goes with the last of them.
        sink.EndAction(first.Get(), nullptr);
        sink.EndAction(second.Get(), nullptr);
        // Two actions were set and two were ended, so both window references are back, although
        // neither action was still the pending one when it ended.
        EXPECT_EQ(References(window.Get()), 1);
    }
}

TEST(WindowSink, RedrawRepaintsOnlyTheActiveWindow)
{
    TestWindowView view;
    struct Row
    {
        const char* name;
        bool active;
        int now;
        int what;
        int bump;
        int revisionGrowth;
        int paintsAtOnce;
        int paintsLater;
        std::vector<UINT> commands;
    };
    // With what at -1 an active window is repainted, at once or by invalidating it as now says.
    // With what at 3 the window gets kRedrawWithMode with the argument 3 and the sink paints
    // nothing itself. The bump raises the page's revision even in an inactive window, which is not
    // painted.
    const Row rows[] = {
        {"inactive: only the revision", false, 1, -1, 1, 1, 0, 0, {}},
        {"inactive, no bump: nothing", false, 1, 3, 0, 0, 0, 0, {}},
        {"now paints at once", true, 1, -1, 0, 0, 1, 0, {}},
        {"otherwise invalidates", true, 0, -1, 1, 1, 0, 1, {}},
        {"a mode goes to the window", true, 0, 3, 0, 0, 0, 0, {WindowCommand::kRedrawWithMode}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto window = MakeWindow();
        TestBrowserWindow& browser = *window.Get();
        UINT_PTR mode = 0;
        // Keeps the argument of the command, as the window's own list records only the command
        // numbers.
        browser.onCommand = [&](UINT, UINT_PTR argument)
        {
            mode = argument;
            return LRESULT{1};
        };
        browser.active = row.active;
        // Delivers paints still waiting from before, so that the count set to 0 below holds only
        // those of this Redraw.
        TestWindowView::Pump();
        view.paints = 0;
        const int revision = browser.GetPage()->GetRevision();
        browser.sink.Redraw(row.now, row.what, row.bump);
        EXPECT_EQ(browser.GetPage()->GetRevision() - revision, row.revisionGrowth);
        EXPECT_EQ(view.paints, row.paintsAtOnce);
        TestWindowView::Pump();
        // A paint at once is already counted before the pump, an invalidated one only after it.
        // The two checks together tell the ways apart.
        EXPECT_EQ(view.paints, row.paintsAtOnce + row.paintsLater);
        EXPECT_EQ(browser.commands, row.commands);
        EXPECT_EQ(mode, row.commands.empty() ? 0u : 3u);
    }
}

TEST(WindowSink, AnAddedPageIsOfferedUntilTheHistoryTakesIt)
{
    TestWindowView view;
    struct Row
    {
        const char* name;
        bool overlay;
        bool refused;
        std::vector<UINT> commands;
        int historyReferences; // on the page once AddPage returned
    };
    // The round brackets matter: they make kAddPageAttempts copies of the command, while braces
    // would make a list of just two numbers.
    const std::vector<UINT> tenOffers(MUINotify::kAddPageAttempts, WindowCommand::kAddPage);
    const Row rows[] = {
        {"taken at once", false, false, {WindowCommand::kAddPage}, 1},
        {"an overlay is announced first",
         true,
         false,
         {WindowCommand::kBeforeOverlayPage, WindowCommand::kAddPage},
         1},
        {"refused ten times: given back", false, true, tenOffers, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto window = MakeWindow();
        TestBrowserWindow& browser = *window.Get();
        // An answer of 1 to kAddPage refuses the page, and the sink offers it again until its
        // attempts are used up. Other commands get -1, as from a window that does not handle them.
        if (row.refused)
        {
            browser.onCommand = [](UINT command, UINT_PTR)
            { return command == WindowCommand::kAddPage ? LRESULT{1} : LRESULT{-1}; };
        }
        auto loader = zentlib::RefPtr<TestLoader>::Adopt(SetPending(browser.sink));
        auto page = zentlib::RefPtr<MQZPage>::Adopt(MakePage(u"a", row.overlay));
        // The parameter is a copy of the pointer with its own reference, which ends up with the
        // history or is released after the last refusal. The test's reference stays, which is why
        // 1 is taken off below.
        browser.sink.AddPage(page); // a reference of its own handed over
        EXPECT_EQ(browser.commands, row.commands);
        EXPECT_EQ(References(page.Get()) - 1, row.historyReferences);
        EXPECT_EQ(browser.GetPage() == page.Get(), !row.refused);
        EXPECT_TRUE(browser.sink.HasPending()) << "no handler takes the overlay's announcement";
        browser.sink.EndAction(loader.Get(), nullptr);
    }
}

// No TestWindowView is made in this test. The sink then answers 1 by itself and the window gets no
// command, as its empty list shows at the end.
TEST(WindowSink, WithoutAViewEveryHandOffAnswers1)
{
    auto window = MakeWindow();
    MUINotify& sink = window.Get()->sink;
    MPageRequest request;
    request.url = u"http://h/a";
    EXPECT_EQ(sink.SendCommand(kEcho, 1), 1);
    EXPECT_EQ(sink.ExecuteUrl(u"ext:page:x"), 1);
    sink.PostToWindow(&request);
    sink.GoHome();
    auto page = zentlib::RefPtr<MQZPage>::Adopt(MakePage(u"a"));
    sink.AddPage(page);
    // AddPage uses up the reference it was given even when it cannot deliver the page, so a caller
    // must not release it again.
    EXPECT_EQ(References(page.Get()), 1) << "the page handed over is given back";
    EXPECT_TRUE(window.Get()->commands.empty());
}

TEST(WindowSink, HandOffsNameTheWindowAsTheirSource)
{
    TestWindowView view;
    auto window = MakeWindow();
    TestBrowserWindow& browser = *window.Get();
    // Answers the argument + 1, so 41 comes back as 42. That cannot be mistaken for the 1 which
    // the sink gives without a view.
    browser.onCommand = [](UINT command, UINT_PTR argument)
    { return command == kEcho ? static_cast<LRESULT>(argument + 1) : LRESULT{-1}; };
    view.onUrl = [](LPCWSTR) { return DialogAnswer::kYes; };
    MPageRequest request;
    request.url = u"http://h/posted";
    EXPECT_EQ(browser.sink.SendCommand(kEcho, 41), 42);
    EXPECT_EQ(browser.sink.ExecuteUrl(u"ext:dlg:yesno:?"), DialogAnswer::kYes);
    browser.sink.PostToWindow(&request);
    browser.sink.GoHome();
    // The address and the posted request go through the view and carry the window as their source.
    // GoHome instead reaches the window as the command kStartPage, in the list checked next.
    EXPECT_EQ(view.handOffs,
              (std::vector<std::string>{"ext:dlg:yesno:? from window", "http://h/posted from window"}));
    EXPECT_EQ(browser.commands, (std::vector<UINT>{kEcho, WindowCommand::kStartPage}));
}

TEST(WindowSink, EndActionReleasesOnlyItsOwnActionAndItsWindowReferenceButAlwaysTheWait)
{
    // Waits run on this clock, which the test does not move, so a wait that passes found the event
    // set.
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    for (const bool own : {true, false})
    {
        SCOPED_TRACE(own ? "its own action" : "another action");
        auto window = MakeWindow();
        TestBrowserWindow& browser = *window.Get();
        auto pending = zentlib::RefPtr<TestLoader>::Adopt(SetPending(browser.sink));
        auto other = zentlib::RefPtr<TestLoader>::Adopt(new TestLoader());
        EXPECT_EQ(References(&browser), 2) << "the action holds its window from SetPendingAction on";
        // The first wait passes as the event starts set, and it takes the event. It adds no
        // reference: the count stays at 2, one of the test and one of the pending action.
        EXPECT_EQ(browser.sink.BeginWait(nullptr), 1);
        EXPECT_EQ(References(&browser), 2);
        // EndAction looks for the loader among the sink's actions. The other loader was never set
        // as one, so the pending action and its window reference stay, but the event is set in
        // both cases.
        browser.sink.EndAction(own ? pending.Get() : other.Get(), nullptr);
        EXPECT_EQ(References(&browser), own ? 1 : 2);
        EXPECT_EQ(browser.sink.HasPending(), !own);
        EXPECT_EQ(References(pending.Get()), own ? 1 : 2);
        EXPECT_FALSE(pending.Get()->cancelled);
        // The event is set: the next wait passes without time passing (else it would wait for ever).
        EXPECT_EQ(browser.sink.BeginWait(nullptr), 1);
        // In the first round this action has already ended, and the second call must not release
        // the window again. In the second round this is its first and real end.
        browser.sink.EndAction(pending.Get(), nullptr);
        EXPECT_EQ(References(&browser), 1) << "each action gives its reference back once";
    }
}

// The repaint of an ended load shows it ended, and the window is not at rest before that repaint is asked
// for: a shot taken at rest never shows the load's status strip and stop button.
TEST(WindowSink, AnEndedLoadSettlesOnlyOnceItsRepaintIsAskedFor)
{
    auto window = MakeWindow();
    TestBrowserWindow& browser = *window.Get();
    auto pending = zentlib::RefPtr<TestLoader>::Adopt(SetPending(browser.sink));
    EXPECT_NE(browser.sink.IsSettling(), 0);
    // -1 shows that the callback did not run, so the checks below also prove that a repaint was
    // asked for.
    int pendingAtRepaint = -1;
    int settlingAtRepaint = -1;
    // The sink asks whether the window is active when it wants a repaint, which makes this a look
    // into the middle of EndAction. The order is: no longer pending, then the repaint, and only
    // then settled.
    browser.onActiveAsked = [&]
    {
        pendingAtRepaint = browser.sink.HasPending();
        settlingAtRepaint = browser.sink.IsSettling();
    };

    browser.sink.EndAction(pending.Get(), nullptr);

    EXPECT_EQ(pendingAtRepaint, 0);
    EXPECT_NE(settlingAtRepaint, 0);
    EXPECT_EQ(browser.sink.IsSettling(), 0);
}

TEST(WindowSink, ACancelledActionHoldsItsWindowUntilItsOwnEnd)
{
    // Cancelled by another action, by CancelPending, or by the window's close, before the loader's BeginWait.
    for (const bool replaced : {true, false})
    {
        SCOPED_TRACE(replaced ? "replaced" : "cancelled");
        std::atomic<bool> deleted{false};
        // Held by a bare pointer, as the test gives up the window's first reference by hand. The
        // flag tells when the last one goes.
        auto* window = new TestBrowserWindow(&deleted);
        auto first = zentlib::RefPtr<TestLoader>::Adopt(SetPending(window->sink));
        auto second = zentlib::RefPtr<TestLoader>::Adopt(replaced ? SetPending(window->sink) : nullptr);
        window->sink.CancelPending();
        window->Release(); // the window manager closes it
        EXPECT_FALSE(deleted);
        // A load that ends without its BeginWait, the other after it.
        window->sink.EndAction(first.Get(), nullptr);
        // With one action its end frees the window. After a replacement the second action still
        // holds it, although that one was cancelled too.
        EXPECT_EQ(deleted.load(), !replaced);
        if (replaced)
        {
            // May use the window's sink only because the second action still keeps the window
            // alive. The EndAction after it deletes the window together with its sink.
            window->sink.BeginWait(nullptr);
            window->sink.EndAction(second.Get(), nullptr);
        }
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(first.Get()->cancelled);
    }
}

// Loading threads against the UI thread.

TEST(SinkThreads, ASecondWaitGivesUpAfter4000MsAndLeavesTheEventSet)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    auto window = MakeWindow();
    MUINotify& sink = window.Get()->sink;
    EXPECT_EQ(sink.BeginWait(nullptr), 1) << "the event starts signalled";
    // Read before the thread starts, so that the wait of the thread is the next one counted.
    const int begun = clock.TimedWaitsBegun();
    std::atomic<bool> returned{false};
    std::thread second(
        [&]
        {
            sink.BeginWait(nullptr);
            returned = true;
        });
    // The clock may be moved only once the thread is really in its wait. Moved earlier, the time
    // would pass before the wait began and the thread would go on waiting.
    ASSERT_TRUE(clock.AwaitTimedWaits(begun + 1, tovix::test::kWaitLimit));
    // Stops one millisecond short: at 3999 of 4000 the wait must still hold, and the next single
    // millisecond ends it.
    clock.Advance(MUINotify::kActionWait - 1);
    EXPECT_FALSE(returned);
    clock.Advance(1);
    second.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(sink.BeginWait(nullptr), 1) << "set again after the time-out";
    // One EndAction for each of the three waits. With a null loader they end no action, so the
    // window keeps just the test's reference.
    for (int wait = 0; wait < 3; ++wait)
        sink.EndAction(nullptr, nullptr);
    EXPECT_EQ(References(window.Get()), 1);
}

TEST(SinkThreads, AWaitEndsWhenThePreviousActionEnds)
{
    tovix::kernel::TestClock clock;
    tovix::kernel::ScopedClock use{clock};
    auto window = MakeWindow();
    MUINotify& sink = window.Get()->sink;
    // Takes the event, so the wait of the second thread has something to wait for.
    sink.BeginWait(nullptr);
    const int begun = clock.TimedWaitsBegun();
    std::thread second([&] { sink.BeginWait(nullptr); });
    ASSERT_TRUE(clock.AwaitTimedWaits(begun + 1, tovix::test::kWaitLimit));
    // The clock stands still in this test, so only the event set here can let the second thread
    // return. A lost signal would leave the join waiting.
    sink.EndAction(nullptr, nullptr);
    second.join();
    sink.EndAction(nullptr, nullptr);
    EXPECT_EQ(References(window.Get()), 1);
}

TEST(SinkThreads, AWindowClosedBeforeItsLoaderRunsLivesUntilTheLoaderHasEndedAndGoesOnTheUiThread)
{
    for (const bool startedFirst : {true, false})
    {
        SCOPED_TRACE(startedFirst ? "closed while it loads" : "closed before the loader started");
        TestWindowView view;
        std::atomic<bool> deleted{false};
        std::thread::id deletedOn;
        auto* window = new TestBrowserWindow(&deleted, &deletedOn);
        // The loader sets waited once its work runs, and then stays in its work until the test
        // sets closed. This pins the close of the window to the middle of the load.
        zentlib::MEvent waited, closed;
        auto* loader = new TestLoader(
            [&](IUINotify&, TestLoader&)
            {
                waited.Set();
                EXPECT_EQ(closed.Wait(kWaitLimitMs), WAIT_OBJECT_0);
            },
            view.Handle());
        // The second reference is the test's own, needed for ReleaseAfterThread when the sink has
        // long dropped its one.
        loader->AddRef();
        window->sink.SetPendingAction(loader);
        if (startedFirst)
        {
            loader->Start(&window->sink, nullptr);
            EXPECT_EQ(waited.Wait(kWaitLimitMs), WAIT_OBJECT_0);
        }
        window->sink.CancelPending();
        window->Release(); // the window manager closes it
        EXPECT_FALSE(deleted);
        // The loader gets the sink of a window that is already closed. This works because the
        // pending action has held the window since SetPendingAction, before any thread ran.
        if (!startedFirst)
            loader->Start(&window->sink, nullptr);
        closed.Set();
        EXPECT_TRUE(view.ServeUntilLoadersEnded(1));
        EXPECT_TRUE(tovix::test::ReleaseAfterThread(loader));
        // Lets the UI thread handle the messages still waiting before the deletion is checked. The
        // last release may come from the loader's thread, but the window has to be deleted on this
        // one.
        TestWindowView::Pump();
        EXPECT_TRUE(deleted);
        EXPECT_EQ(deletedOn, std::this_thread::get_id());
    }
}

TEST(SinkThreads, LoadersReportThroughOneSinkWhileTheUiThreadPaints)
{
    constexpr int kLoaders = 4;
    constexpr int kReports = 300;
    TestWindowView view;
    auto window = MakeWindow();
    TestBrowserWindow& browser = *window.Get();
    browser.onCommand = [](UINT command, UINT_PTR argument)
    { return command == kEcho ? static_cast<LRESULT>(argument + 1) : LRESULT{-1}; };
    std::string seen;
    // Runs on the UI thread and reads the status and the revision while the loaders write them,
    // which is the contention this test is after.
    view.onPaint = [&]
    {
        CString status;
        int progress = 0;
        if (browser.sink.GetStatus(status, &progress))
            seen = Narrow(status);
        browser.GetPage()->GetRevision();
    };
    std::atomic<int> wrongAnswers{0};
    const auto work = [&](IUINotify& sink, TestLoader& loader)
    {
        // Gives each loader its own range of numbers, so an answer meant for another loader is
        // noticed. The largest argument is 65535 * 1000 + 299 = 65535299, which fits in 32 bits.
        const UINT_PTR id = reinterpret_cast<UINT_PTR>(&loader) & 0xFFFF;
        for (int report = 0; report < kReports; ++report)
        {
            sink.SetText(report % 2 ? u"Загрузка страницы" : u"Load");
            sink.SetDetail(report % 3 ? u"dns" : nullptr);
            sink.SetProgress(report % 100);
            if (sink.SendCommand(kEcho, id * 1000 + report) != static_cast<LRESULT>(id * 1000 + report + 1))
                ++wrongAnswers;
            // Reports 0, 50, 100, 150, 200 and 250 ask for a repaint, six for each loader.
            if (report % 50 == 0)
                sink.Redraw(0, -1, 0);
        }
        sink.AddPage(zentlib::AdoptRef(MakePage(u"loaded")));
    };
    std::vector<TestLoader*> loaders;
    for (int index = 0; index < kLoaders; ++index)
    {
        auto* loader = new TestLoader(work, view.Handle());
        loader->AddRef();
        // Each loader replaces the one before it, which is cancelled but goes on with its reports.
        // Only the last, at index 3, stays uncancelled.
        browser.sink.SetPendingAction(loader);
        loader->Start(&browser.sink, nullptr);
        loaders.push_back(loader);
    }
    // The UI thread has to serve messages here: SendCommand in the loaders waits for its answer,
    // so simply joining the threads would block both sides.
    EXPECT_TRUE(view.ServeUntilLoadersEnded(kLoaders));
    EXPECT_EQ(wrongAnswers, 0);
    EXPECT_FALSE(browser.sink.HasPending()) << "the last one ended itself, the others were replaced";
    for (int index = 0; index < kLoaders; ++index)
    {
        EXPECT_EQ(loaders[static_cast<size_t>(index)]->cancelled.load(), index < kLoaders - 1);
        EXPECT_TRUE(tovix::test::ReleaseAfterThread(loaders[static_cast<size_t>(index)]));
    }
    // The work does not look at its cancelled flag, so the replaced loaders add their pages too
    // and the history ends with 4.
    EXPECT_EQ(browser.history.GetCount(), kLoaders);
    EXPECT_EQ(References(&browser), 1);
    EXPECT_GT(view.paints, 0);
}

TEST(SinkThreads, EndActionAndCancelPendingRaceWithoutDeadlock)
{
    TestWindowView view;
    auto window = MakeWindow();
    TestBrowserWindow& browser = *window.Get();
    browser.onCommand = [](UINT command, UINT_PTR argument)
    { return command == kEcho ? static_cast<LRESULT>(argument + 1) : LRESULT{-1}; };
    // Both calls need the UI thread or the sink's state while the other thread cancels, so a lock
    // held across them would show up as a hang.
    const auto work = [](IUINotify& sink, TestLoader&)
    {
        sink.Redraw(0, -1, 0);
        sink.SendCommand(kEcho, 0);
    };
    for (int round = 1; round <= 200; ++round)
    {
        auto* loader = new TestLoader(work, view.Handle());
        loader->AddRef();
        browser.sink.SetPendingAction(loader);
        loader->Start(&browser.sink, nullptr);
        // Comes right after the start, so the cancel may fall before, during or after the loader's
        // work and its EndAction.
        browser.sink.CancelPending();
        // One view serves all rounds and its count of ended loaders goes on growing, so round 5
        // waits for the fifth end in total.
        EXPECT_TRUE(view.ServeUntilLoadersEnded(round));
        EXPECT_TRUE(tovix::test::ReleaseAfterThread(loader));
    }
    EXPECT_FALSE(browser.sink.HasPending());
    // After 200 rounds only the test's reference is left: whichever side came first, each action
    // gave its own back exactly once.
    EXPECT_EQ(References(&browser), 1);
}

} // namespace
