/*
 * Drives the page history through short lists of steps and checks which pages it keeps, which one
 * is shown, what it reports and when a kept page can serve a repeated request. Apply turns the
 * steps into calls, building each new page with MakePage and giving its one reference to the
 * history. The rules for limits, duplicates and overlays are checked as text dumps against one
 * golden file, while the other tests assert directly. The expiry tests run under a test clock, and
 * the command tests send window commands with a recording sink. The history length is a shared
 * user setting, so it is changed only through a guard that puts it back.
 */
#include "ui/window/MPageManager.h"

#include "contracts/WindowCommands.h"

#include "base/thread/ServiceSlot.h"
#include "base/store/UserSettings.h"
#include "contracts/MPageRequest.h"
#include "render/page/MQZPage.h"
#include "render/page/MRegion.h"
#include "tests/support/Golden.h"
#include "tests/support/NarrowText.h"
#include "tests/support/RecordingUINotify.h"
#include "tests/support/RecordingChrome.h"
#include "tests/support/UIAppView.h"
#include "platform/kernel/detail/Clock.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{

using tovix::test::Narrow;
using tovix::test::RecordingChrome;
using tovix::test::RecordingUINotify;

// A page as a test describes it: a title (its address is http://h/<title>) and what the duplicate and
// reuse rules read.
struct PageShape
{
    // The defaults describe a direct page with no token, side bar or key text, so none of the
    // duplicate rules applies to it. A test sets only the field its rule reads.
    const char16_t* title = u"";
    std::int32_t mode = MPageRequest::kModeDirect;
    const char16_t* token = u"";
    const char16_t* siteBar = u"";
    const char16_t* key = u"";
    // MakePage turns this into the internal-request flag, which is what makes the history stack
    // the page as an overlay.
    bool overlay = false;
    bool empty = false;
};

PageShape Plain(const char16_t* title)
{
    return {.title = title};
}
PageShape Proxy(const char16_t* title, const char16_t* token)
{
    return {.title = title, .mode = MPageRequest::kModeProxy, .token = token};
}
PageShape DirectWithToken(const char16_t* title, const char16_t* token)
{
    return {.title = title, .token = token};
}
PageShape SiteBar(const char16_t* title, const char16_t* name)
{
    return {.title = title, .siteBar = name};
}
PageShape Keyed(const char16_t* title, const char16_t* key)
{
    return {.title = title, .key = key};
}
PageShape Overlay(const char16_t* title)
{
    return {.title = title, .overlay = true};
}
PageShape Empty(const char16_t* title)
{
    return {.title = title, .empty = true};
}

// A new page with one reference, for the history to take.
MQZPage* MakePage(const PageShape& shape)
{
    auto* page = new MQZPage();
    // A page without a region counts as empty, and the history drops empty pages at the next add.
    // The bare region keeps ordinary test pages from vanishing that way.
    if (!shape.empty)
        page->AddRegion(std::make_unique<MRegion>());
    page->SetTitle(shape.title);
    MPageRequest& request = page->GetRequest();
    request.url = CString(u"http://h/") + shape.title;
    request.mode = shape.mode;
    request.pageToken = shape.token;
    request.noCacheMarker = shape.key;
    request.flags[MPageRequest::kFlagInternalRequest] = shape.overlay ? 1 : 0;
    page->SetSiteBarName(shape.siteBar);
    return page;
}

// Sets the number of pages kept for one scope. The old value is saved in the initializer, before
// the body overwrites it, and the destructor restores it even when a test leaves early.
class HistoryLength
{
public:
    explicit HistoryLength(std::uint16_t length) : m_kept(UserSettings::GetInstance()->pagesKept)
    {
        UserSettings::GetInstance()->pagesKept = length;
    }
    ~HistoryLength() { UserSettings::GetInstance()->pagesKept = m_kept; }

private:
    std::uint16_t m_kept;
};

// One step of a sequence: add a new page, add again a page added before (by title), or a history move.
struct Step
{
    enum Kind
    {
        kAdd,
        kAgain,
        kBack,
        kForward,
        kClose,
        kActivate
    } kind;
    // An add uses the whole shape, while adding again uses only its title, to look the page up.
    // The index matters only to an activation.
    PageShape page = {};
    int index = 0;
};

Step Add(PageShape page)
{
    return {Step::kAdd, page};
}
Step Add(const char16_t* title)
{
    return Add(Plain(title));
}
Step Again(const char16_t* title)
{
    return {Step::kAgain, Plain(title)};
}
const Step kBack = {Step::kBack};
const Step kForward = {Step::kForward};
const Step kClose = {Step::kClose};
// The empty braces fill the page slot, so that the number lands in the index.
Step Activate(int index)
{
    return {Step::kActivate, {}, index};
}

// Runs the steps in order on one history. The map of added pages lives for a single call, so a
// page can be added again only within the same list; at() throws for an unknown title.
void Apply(MPageManager& history, const std::vector<Step>& steps)
{
    std::map<std::u16string, MQZPage*> added;
    for (const Step& step : steps)
    {
        switch (step.kind)
        {
        case Step::kAdd:
        {
            MQZPage* page = MakePage(step.page);
            // The map holds plain pointers and owns nothing. A later step may name a page again
            // only while the history still keeps it, because an evicted page may already be gone.
            added[step.page.title] = page;
            history.AddPage(page);
            break;
        }
        case Step::kAgain:
        {
            MQZPage* page = added.at(step.page.title);
            // AddPage takes over one reference with every call, so adding the same page again
            // needs a fresh one. Without it the history would give up a reference it still relies
            // on.
            page->AddRef();
            history.AddPage(page);
            break;
        }
        case Step::kBack:
        case Step::kForward:
            // Both moves share one call, where true means forward.
            history.Step(step.kind == Step::kForward);
            break;
        case Step::kClose:
            history.ClosePage();
            break;
        case Step::kActivate:
            history.ActivateIndex(step.index);
            break;
        }
    }
}

struct Sequence
{
    const char* name;
    std::uint16_t length;
    std::vector<Step> steps;
};

// Every sequence's dump under its name, compared with one golden file.
TEST(PageHistory, AddSequencesKeepTheHistoryTheRulesSay)
{
    // The order of the rules shows in the results. With a length of 6, two steps back from f stop
    // at d; adding g first cuts e and f, which leaves a, b, c, d and g, and nothing is evicted.
    // Had the limit been applied first, a would have been lost as well.
    const std::vector<Sequence> sequences = {
        {"the first page replaces the empty one", 6, {Add(u"a")}},
        {"a seventh page evicts the oldest",
         6,
         {Add(u"a"), Add(u"b"), Add(u"c"), Add(u"d"), Add(u"e"), Add(u"f"), Add(u"g")}},
        {"the length comes from the settings", 3, {Add(u"a"), Add(u"b"), Add(u"c"), Add(u"d")}},
        {"a length of 0 keeps the new page only", 0, {Add(u"a"), Add(u"b")}},
        {"back twice, then an add cuts the forward pages before the limit",
         6,
         {Add(u"a"), Add(u"b"), Add(u"c"), Add(u"d"), Add(u"e"), Add(u"f"), kBack, kBack, Add(u"g")}},
        {"a proxy page drops the older proxy page of its token",
         6,
         {Add(Proxy(u"a", u"t1")), Add(u"b"), Add(Proxy(u"c", u"t1"))}},
        {"direct pages of one token both stay",
         6,
         {Add(DirectWithToken(u"a", u"t1")), Add(Proxy(u"b", u"t1")), Add(DirectWithToken(u"c", u"t1"))}},
        {"proxy pages without a token both stay", 6, {Add(Proxy(u"a", u"")), Add(Proxy(u"b", u""))}},
        {"a page drops the older page of its side bar",
         6,
         {Add(SiteBar(u"a", u"sl")), Add(u"b"), Add(SiteBar(u"c", u"sl")), Add(SiteBar(u"d", u"other"))}},
        {"a page drops the older page of its key text",
         6,
         {Add(Keyed(u"a", u"k")), Add(u"b"), Add(Keyed(u"c", u"k")), Add(Keyed(u"d", u"other"))}},
        {"empty pages go when a page is added", 6, {Add(u"a"), Add(Empty(u"e")), Add(u"b")}},
        {"a page already kept only becomes current", 6, {Add(u"a"), Add(u"b"), Add(u"c"), Again(u"a")}},
        {"overlays stack over the current page", 6, {Add(u"a"), Add(Overlay(u"o1")), Add(Overlay(u"o2"))}},
        {"back pops one overlay and forward does nothing over them",
         6,
         {Add(u"a"), Add(u"b"), kBack, Add(Overlay(u"o1")), Add(Overlay(u"o2")), kBack, kForward}},
        {"an ordinary page clears the overlays", 6, {Add(u"a"), Add(Overlay(u"o")), Add(u"b")}},
        {"back and forward stop at the ends", 6, {Add(u"a"), Add(u"b"), kForward, kBack, kBack}},
        {"closing the only page leaves an empty one", 6, {kClose}},
        {"closing a page shows the one before it", 6, {Add(u"a"), Add(u"b"), Add(u"c"), kBack, kClose}},
        {"closing over overlays closes the top one",
         6,
         {Add(u"a"), Add(Overlay(u"o1")), Add(Overlay(u"o2")), kClose}},
        {"activating an index drops the overlays",
         6,
         {Add(u"a"), Add(u"b"), Add(Overlay(u"o")), Activate(0)}},
        {"an index outside the history is ignored", 6, {Add(u"a"), Activate(1), Activate(-1)}},
    };
    std::string dumps;
    for (const Sequence& sequence : sequences)
    {
        // The length is set before the history exists and restored after it is gone, so no
        // sequence passes its limit on to the next.
        HistoryLength length(sequence.length);
        MPageManager history;
        Apply(history, sequence.steps);
        // The dumps are joined in list order under their names, so adding, renaming or moving a
        // sequence changes the golden text too.
        dumps += std::string("# ") + sequence.name + "\n" + Narrow(history.Dump());
    }
    EXPECT_TRUE(tovix::test::MatchesGoldenText(dumps, "page-history.txt"));
}

TEST(PageHistory, EveryChangeOfThePageShownIsToldButTheAddOfAKeptPage)
{
    RecordingChrome chrome;
    MPageManager history;
    Apply(history, {Add(u"a"), Add(u"b"), Again(u"a"), Add(Overlay(u"o")), kForward, kBack, kForward, kClose,
                    Activate(0)});
    // The steps give a, b, nothing for the kept page, o, nothing for forward over the overlay, a
    // when back pops it, b, a after the close, and a again for the activation. Activating the
    // index that is already current is still told.
    EXPECT_EQ(chrome.shown, (std::vector<std::string>{"a", "b", "o", "a", "b", "a", "a"}));
}

TEST(PageHistory, TheCurrentPageAndTheNeighboursFollowTheIndex)
{
    MPageManager history;
    // One step back from c makes b current, so there is a neighbour on both sides.
    Apply(history, {Add(u"a"), Add(u"b"), Add(u"c"), kBack});
    EXPECT_EQ(Narrow(history.GetCurrentPage()->GetTitle()), "b");
    EXPECT_EQ(Narrow(history.GetNeighbour(true)->GetTitle()), "c");
    EXPECT_EQ(Narrow(history.GetNeighbour(false)->GetTitle()), "a");
    EXPECT_EQ(history.FindPage(history.GetNeighbour(true)), history.GetNeighbour(true));
    history.Step(false);
    // The step back reached a, the first page, and there is nothing before it.
    EXPECT_EQ(history.GetNeighbour(false), nullptr);
    Apply(history, {Add(Overlay(u"o"))});
    // Over an overlay both directions lead to the page underneath, because leaving the overlay is
    // the only move there is.
    EXPECT_EQ(history.GetNeighbour(true), history.GetNeighbour(false)) << "over an overlay: the history page";
    EXPECT_EQ(Narrow(history.GetNeighbour(true)->GetTitle()), "a");
    EXPECT_EQ(history.FindPage(history.GetCurrentPage()), nullptr) << "an overlay is never in the history";
    EXPECT_EQ(history.GetOverlayCount(), 1);
}

// The request asked for again, and what makes the kept page serve it or not.
TEST(PageHistory, OnlyAFreshReusableOrdinaryPageServesARepeatedRequest)
{
    // Near the tick count's wrap: the expiry ticks below lie after it.
    constexpr DWORD kStart = 0xFFFFF000u;
    tovix::kernel::TestClock clock(kStart);
    tovix::kernel::ScopedClock use{clock};
    struct Row
    {
        const char* name;
        DWORD expiry;
        BYTE reusable;
        bool overlay;
        bool withParameter;
        const char16_t* askedUrl;
        int index; // -1: loaded anew
    };
    // An expiry counts as fresh only if it lies strictly after the current tick. The sum kStart +
    // 0x2000 wraps to 0x1000, a smaller number that is still later, so a plain comparison of the
    // two values would wrongly call that page expired.
    const Row rows[] = {
        {"fresh and reusable", kStart + 1000, 1, false, false, u"http://h/k", 1},
        {"a trailing slash is the same address", kStart + 1000, 1, false, false, u"http://h/k/", 1},
        {"fresh past the wrap", kStart + 0x2000, 1, false, false, u"http://h/k", 1},
        {"expired", kStart - 1, 1, false, false, u"http://h/k", -1},
        {"expiring now", kStart, 1, false, false, u"http://h/k", -1},
        {"not reusable", kStart + 1000, 0, false, false, u"http://h/k", -1},
        {"an overlay", kStart + 1000, 1, true, false, u"http://h/k", -1},
        {"a request with parameters", kStart + 1000, 1, false, true, u"http://h/k", -1},
        {"another address", kStart + 1000, 1, false, false, u"http://h/x", -1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        MPageManager history;
        // With a at index 0, a hit on k must give 1, which cannot be confused with a default of 0.
        Apply(history, {Add(u"a")});
        MQZPage* page = MakePage(Plain(u"k"));
        MPageRequest& kept = page->GetRequest();
        kept.expiryTick = row.expiry;
        kept.flags[MPageRequest::kFlagExpiry] = row.reusable;
        kept.flags[MPageRequest::kFlagInternalRequest] = row.overlay ? 1 : 0;
        if (row.withParameter)
            kept.AddParam(u"q", u"1");
        // The copy is taken after the parameter is added, so in that row both requests carry it
        // and match; the page is refused for having parameters, not for a difference. It is also
        // taken before the history owns the page that kept refers to.
        MPageRequest asked = kept;
        asked.url = row.askedUrl;
        history.AddPage(page);
        // A second overlay covers k, so k is neither in the history nor the page on top.
        if (row.overlay)
            Apply(history, {Add(Overlay(u"o"))});
        EXPECT_EQ(history.FindCachedIndex(asked), row.index);
    }
}

TEST(PageHistory, AnExpiryBeforeTheWrapIsPastAfterIt)
{
    // The low 32 bits of this time are 0x10. The expiry 0xFFFFFFF0 lies 32 ticks earlier although
    // it is the larger number, so it has to count as past.
    tovix::kernel::TestClock clock(0x100000000ull + 0x10);
    tovix::kernel::ScopedClock use{clock};
    MPageManager history;
    MQZPage* page = MakePage(Plain(u"k"));
    page->GetRequest().expiryTick = 0xFFFFFFF0u;
    page->GetRequest().flags[MPageRequest::kFlagExpiry] = 1;
    // The page is marked reusable and asked for by its own request, so the expiry alone can turn
    // it away.
    MPageRequest asked = page->GetRequest();
    history.AddPage(page);
    EXPECT_EQ(history.FindCachedIndex(asked), -1);
}

// The commands reach the history with the window's sink.
class HistoryCommands : public ::testing::Test
{
protected:
    LRESULT Command(UINT command, UINT_PTR argument = 0)
    {
        return history.OnCommand(command, argument, &sink);
    }
    std::string Current() { return Narrow(history.GetCurrentPage()->GetTitle()); }

    // Members are destroyed in reverse order, so the history goes first, while the sink and the
    // view still exist.
    tovix::test::UIAppView view;
    RecordingUINotify sink;
    MPageManager history;
};

TEST_F(HistoryCommands, AnAddedPageIsTakenAndShown)
{
    MQZPage* page = MakePage(Plain(u"a"));
    // The page pointer travels as the command's argument, and the history takes its reference just
    // as it does from AddPage.
    EXPECT_EQ(Command(WindowCommand::kAddPage, ArgumentFor<WindowCommand::kAddPage>(page)),
              WindowCommand::kPageAdded);
    EXPECT_EQ(sink.GetPage(), page);
    EXPECT_EQ(Command(WindowCommand::kAddPage, 0), 1) << "no page";
    // A result of 0 means no neighbour. It also shows that a replaced the initial empty page and
    // that the command without a page added nothing.
    EXPECT_EQ(Command(WindowCommand::kNeighbourBack), 0);
    MQZPage* second = MakePage(Plain(u"b"));
    Command(WindowCommand::kAddPage, ArgumentFor<WindowCommand::kAddPage>(second));
    // The neighbour comes back as a pointer inside the command result, so a caller has to cast it
    // back.
    EXPECT_EQ(Command(WindowCommand::kNeighbourBack), reinterpret_cast<LRESULT>(page));
    EXPECT_EQ(Command(WindowCommand::kNeighbourForward), 0);
    // An answer of -1 tells the window that the command was not handled here, unlike the 0 of a
    // missing neighbour.
    EXPECT_EQ(Command(WindowCommand::kStartPage), -1) << "not the history's";
}

TEST_F(HistoryCommands, BackAndForwardCancelTheLoadOnlyWhenTheyLeaveAnOrdinaryPage)
{
    Apply(history, {Add(u"a"), Add(u"b")});
    const std::string cancel = "CancelPending", redraw = "Redraw 0 -1 0";
    struct Row
    {
        UINT command;
        const char* current; // after the command
        std::vector<std::string> calls;
    };
    // The rows run on one history that starts at b, so their order matters. Forward at the last
    // page cancels nothing, but back at the first page still cancels the load and redraws,
    // although a stays current.
    const Row rows[] = {
        {WindowCommand::kForward, "b", {redraw}},
        {WindowCommand::kBack, "a", {cancel, redraw}},
        {WindowCommand::kBack, "a", {cancel, redraw}},
        {WindowCommand::kForward, "b", {cancel, redraw}},
    };
    size_t seen = 0;
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.command);
        EXPECT_EQ(Command(row.command), 1);
        EXPECT_EQ(Current(), row.current);
        EXPECT_EQ(sink.GetPage(), history.GetCurrentPage());
        const std::vector<std::string> calls = sink.Calls();
        // The sink's list keeps growing, so only the calls made since the previous row are
        // compared.
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(seen), calls.end()), row.calls);
        seen = calls.size();
    }
    // The overlay lies over b; back pops it and adds a single redraw, and b is current again.
    Apply(history, {Add(Overlay(u"o"))});
    EXPECT_EQ(Command(WindowCommand::kBack), 1);
    EXPECT_EQ(sink.Calls().back(), redraw) << "leaving an overlay cancels nothing";
    EXPECT_EQ(sink.Calls().size(), seen + 1);
    EXPECT_EQ(Current(), "b");
}

TEST_F(HistoryCommands, BackToAnEmptyPagePostsTheStartPage)
{
    std::vector<UINT> posted;
    // Stands in for the window's command handler and notes each command that reaches it.
    view.onCommand = [&](MCommandRecord& record, LPARAM)
    {
        posted.push_back(record.command);
        return LRESULT{1};
    };
    // A new history holds one empty page, so back has nowhere to go and lands on that page.
    Command(WindowCommand::kBack);
    // The start page command is posted, not called directly, so it arrives only once the message
    // queue is pumped.
    tovix::test::ViewWindow::Pump();
    EXPECT_EQ(posted, std::vector<UINT>{WindowCommand::kStartPage});
    Apply(history, {Add(u"a")});
    Command(WindowCommand::kBack);
    tovix::test::ViewWindow::Pump();
    // With a real page in place the same command posts nothing, so the count stays at the one from
    // before.
    EXPECT_EQ(posted.size(), 1u);
}

TEST_F(HistoryCommands, ClosingShowsTheNextPageAndRedraws)
{
    Apply(history, {Add(u"a"), Add(u"b")});
    EXPECT_EQ(Command(WindowCommand::kClosePage), 1);
    EXPECT_EQ(Current(), "a");
    EXPECT_EQ(sink.GetPage(), history.GetCurrentPage());
    // Closing the current page only redraws; unlike back from an ordinary page, it does not cancel
    // a pending load.
    EXPECT_EQ(sink.Calls(), std::vector<std::string>{"Redraw 0 -1 0"});
}

} // namespace
