// Pages built in code: their first build from the page text, the reload verb with the view-position stack and
// the reloads a page asks for, rebuilds that make the children afresh (never freeing a child or a button
// while it still runs), and the window a page reports to.

#include "tests/localpages/kit/LocalPageFixture.h"

#include "localpages/kit/MExtButtonControl.h"

#include "contracts/WindowCommands.h"

#include <algorithm>
#include <iterator>

namespace tovix::test
{
namespace
{

using LocalPageTest = LocalPageFixture;

TEST_F(LocalPageTest, CreatePageBuildsTheDocumentFromThePageText)
{
    auto made = std::make_unique<LinesPage>(journal);
    LinesPage* action = made.get();
    const auto page = Open(std::move(made), u"ext:page:lines:?lines=3&title=%D0%BC%D0%B8%D1%80");

    EXPECT_EQ(page->GetScriptAction(), action);
    EXPECT_EQ(action->GetPage(), page.Get());
    EXPECT_EQ(action->GetSession()->GetBase(), u"ext:page:lines:");
    EXPECT_EQ(action->GetSession()->GetValueOrEmpty(u"title"), u"мир");
    EXPECT_TRUE(page->GetRequest().IsInternal()); // never a page of the browsing history
    EXPECT_EQ(journal, (Journal{"before create", "before build", "child 1 made"}));
    EXPECT_EQ(page->GetRegionCount(), 6); // a text and a break a line
    EXPECT_GT(page->GetContentHeight(), 0);
    EXPECT_EQ(commands, std::vector<UINT>{}); // building paints nothing
}

TEST_F(LocalPageTest, TheReloadVerbRebuildsWithTheViewPositionStack)
{
    // Each row runs its texts in turn on a fresh page scrolled to 40 with the third region focused.
    struct Step
    {
        const char16_t* text;
        int scrollAfter;
        int focusAfter;
        std::vector<UINT_PTR> modes; // the arguments of the redraw-with-mode commands sent
        bool paintedAtOnce;
    };
    struct Row
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"a plain reload shows the rebuilt page from its top and only invalidates the view",
         {{u"ext:script:reload", 0, 0, {}, false}}},
        {"push and pop keep the position, and with equal flags change sends no mode",
         {{u"ext:script:reload:pushview:popview:change", 40, 2, {}, false}}},
        {"into a sub-view and back",
         {{u"ext:script:reload:pushview:change", 0, 0, {1}, true},
          {u"ext:script:reload:popview:change", 40, 2, {2}, true}}},
        {"a pop on an empty stack restores nothing and still sends mode 2",
         {{u"ext:script:reload:popview:change", 0, 0, {2}, true}}},
        {"the stack outlives rebuilds: two levels down and two back",
         {{u"ext:script:reload:pushview", 0, 0, {}, false},
          {u"ext:script:reload:pushview", 0, 0, {}, false},
          {u"ext:script:reload:popview", 0, 0, {}, false},
          {u"ext:script:reload:popview", 40, 2, {}, false}}},
        {"the verb is a prefix: a longer verb nobody takes reloads too",
         {{u"ext:script:reloadlist:pushview:popview", 40, 2, {}, false}}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto made = std::make_unique<LinesPage>(journal);
        LinesPage* action = made.get();
        const auto page = Open(std::move(made), u"ext:page:lines:");
        page->SetScrollY(40);
        page->SetFocusIndex(2);
        for (const Step& step : row.steps)
        {
            SCOPED_TRACE(Utf8(CString(step.text)));
            commandArguments.clear();
            Pump();
            const int before = paints;
            EXPECT_EQ(action->Execute(step.text, &window), 1);
            EXPECT_EQ(page->GetScrollY(), step.scrollAfter);
            EXPECT_EQ(page->GetFocusIndex(), step.focusAfter);
            EXPECT_EQ(commandArguments, step.modes);
            EXPECT_EQ(paints > before, step.paintedAtOnce);
        }
        EXPECT_EQ(action->GetBuilds(), static_cast<int>(row.steps.size()) + 1);
        EXPECT_EQ(page->GetRegionCount(), 120); // the old regions went with each rebuild
    }
}

TEST_F(LocalPageTest, ARebuildMakesTheChildrenAfreshAndRunsOnlyTheBuildHook)
{
    auto made = std::make_unique<LinesPage>(journal);
    LinesPage* action = made.get();
    Open(std::move(made), u"ext:page:lines:?lines=2");
    journal.clear();

    action->Rebuild();
    EXPECT_EQ(journal, (Journal{"child 1 gone", "before build", "child 2 made"}));
    EXPECT_EQ(action->GetChildCount(), 1);
    EXPECT_EQ(Dump(*action->GetPage()).find("build 1"), std::string::npos);
}

TEST_F(LocalPageTest, AChildThatReloadsItsPageIsFreedOnlyWhenTheOutermostCallReturns)
{
    // The child reloads through the view, whose text comes back to the page's action while the child still
    // runs; it then writes with its own members. Under AddressSanitizer a child freed by the rebuild fails
    // here.
    struct Row
    {
        const char* name;
        std::function<int(IScriptAction&, IUINotify&)> call;
        int answer;
        Journal expected;
    };
    const Row rows[] = {
        {"a command text",
         [](IScriptAction& action, IUINotify& window)
         { return action.Execute(u"ext:script:child:1", &window); },
         -1, // the child leaves the text, and the new children are not asked
         {"child 1 runs", "before build", "child 2 made", "child 1 after reload", "child 1 gone"}},
        {"a command",
         [](IScriptAction& action, IUINotify& window)
         { return action.OnCommand(JournalChild::kReloadCommand, 0, &window); },
         1,
         {"before build", "child 2 made", "child 1 after reload", "child 1 gone"}},
        {"the periodic event",
         [](IScriptAction& action, IUINotify& window) { return action.OnEvent(1000, &window); },
         0,
         {"before build", "child 2 made", "child 1 after reload", "child 1 gone"}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        auto made = std::make_unique<LinesPage>(journal);
        LinesPage* action = made.get();
        const auto page = Open(std::move(made), u"ext:page:lines:?lines=2");
        journal.clear();

        EXPECT_EQ(row.call(*action, window), row.answer);
        EXPECT_EQ(journal, row.expected);
        EXPECT_EQ(action->GetChildCount(), 1);
        EXPECT_EQ(urls, std::vector<std::string>{"ext:script:reload:pushview:popview"});
        urls.clear();
    }
}

TEST_F(LocalPageTest, APageRunsItsTextsThroughTheWindowItWasShownInLast)
{
    auto made = std::make_unique<LinesPage>(journal);
    LinesPage* action = made.get();
    Open(std::move(made), u"ext:page:lines:?lines=1");
    RecordingUINotify other;
    other.m_urlAnswer = 7;

    EXPECT_EQ(action->Execute(u"ext:script:go:ext:page:home", &window), 1);
    action->SetNotify(&other);
    EXPECT_EQ(action->Execute(u"ext:script:go:http://127.0.0.1/", &other), 7);
    EXPECT_EQ(window.Calls(), std::vector<std::string>{"ExecuteUrl ext:page:home"});
    EXPECT_EQ(other.Calls(), std::vector<std::string>{"ExecuteUrl http://127.0.0.1/"});
}

TEST_F(LocalPageTest, APageThatTakesEveryTextNeverReloads)
{
    struct TakesAll : LinesPage
    {
        using LinesPage::LinesPage;
        int DoUrl(LPCWSTR, IUINotify*) override { return 1; }
    };
    auto made = std::make_unique<TakesAll>(journal);
    TakesAll* action = made.get();
    Open(std::move(made), u"ext:page:lines:?lines=1");

    EXPECT_EQ(action->Execute(u"ext:script:reload:pushview:change", &window), 1);
    EXPECT_EQ(action->GetBuilds(), 1);
    EXPECT_EQ(commands, std::vector<UINT>{});
}

TEST_F(LocalPageTest, ThePageAsksTheViewForItsOwnReload)
{
    auto made = std::make_unique<LinesPage>(journal);
    LinesPage* action = made.get();
    const auto page = Open(std::move(made), u"ext:page:lines:");
    page->SetScrollY(40);

    EXPECT_EQ(MSuperScriptAction::MakeReloadUrl(true, false, true), 1); // into a sub-view
    EXPECT_EQ(MSuperScriptAction::MakeReloadUrl(false, true, true), 1); // and back
    EXPECT_EQ(urls, (std::vector<std::string>{"ext:script:reload:pushview:change",
                                              "ext:script:reload:popview:change"}));
    EXPECT_EQ(commandArguments, (std::vector<UINT_PTR>{1, 2}));
    EXPECT_EQ(page->GetScrollY(), 40);

    // ReloadPage keeps the position or not, and sends its mode unless it is -1; the view is painted at once.
    commandArguments.clear();
    Pump();
    int before = paints;
    EXPECT_EQ(action->ReloadPage(3, true), 1);
    EXPECT_EQ(page->GetScrollY(), 40);
    EXPECT_EQ(commandArguments, std::vector<UINT_PTR>{3});
    EXPECT_GT(paints, before);
    commandArguments.clear();
    before = paints;
    EXPECT_EQ(action->ReloadPage(-1, false), 1);
    EXPECT_EQ(page->GetScrollY(), 0);
    EXPECT_EQ(commandArguments, std::vector<UINT_PTR>{});
    EXPECT_GT(paints, before);
    EXPECT_EQ(action->GetBuilds(), 5);
}

TEST_F(LocalPageTest, AButtonThatReloadsThePageHoldingItIsGoneOnlyAfterItRan)
{
    // A button that tells the journal when it goes, and wipes its link as it goes: a text still read from the
    // button afterwards is no longer its link, with or without a memory checker.
    struct JournalButton : MExtButtonControl
    {
        explicit JournalButton(Journal& journal) : m_journal(journal) {}
        ~JournalButton() override
        {
            Keep(CString(), CString(u"wiped"), nullptr, nullptr, nullptr);
            m_journal.push_back("button gone");
        }
        Journal& m_journal;
    };
    struct ButtonPage : LinesPage
    {
        explicit ButtonPage(Journal& journal) : LinesPage(journal), m_journal(journal) {}
        void BuildPage(MTypeSet* typesetter) override
        {
            LinesPage::BuildPage(typesetter);
            // Each build's button has a link of its own: the new one is not taken for the old.
            CString link;
            link.Format(u"ext:script:reload:pushview:popview:build%d", GetBuilds());
            auto button = std::make_unique<JournalButton>(m_journal);
            button->Init(u"Обновить", link, nullptr, nullptr, nullptr);
            typesetter->AddControl(std::move(button));
        }
        Journal& m_journal;
    };
    auto made = std::make_unique<ButtonPage>(journal);
    ButtonPage* action = made.get();
    const auto page = Open(std::move(made), u"ext:page:lines:?lines=1");
    MControl* button = page->GetRegion(page->GetRegionCount() - 1)->GetControl();
    ASSERT_NE(button, nullptr);
    journal.clear();

    // Through the view, which hands the text to the page (the page is rebuilt) and then reads it again.
    const auto handOn = onUrl;
    onUrl = [&](LPCWSTR text, LPARAM lParam)
    {
        journal.push_back("runs " + Utf8(CString(text)));
        const LRESULT answer = handOn(text, lParam);
        journal.push_back("ran " + Utf8(CString(text)));
        return answer;
    };
    button->Activate(nullptr);
    EXPECT_EQ(action->GetBuilds(), 2);
    EXPECT_EQ(urls, std::vector<std::string>{"ext:script:reload:pushview:popview:build1"});
    // The page's own lines between them are the rebuild's.
    Journal order;
    std::copy_if(journal.begin(), journal.end(), std::back_inserter(order),
                 [](const std::string& line) {
                     return line.rfind("runs ", 0) == 0 || line.rfind("ran ", 0) == 0 ||
                            line == "button gone";
                 });
    EXPECT_EQ(order, (Journal{"runs ext:script:reload:pushview:popview:build1", "button gone",
                              "ran ext:script:reload:pushview:popview:build1"}))
        << "the old button went while its text ran, and the text stayed whole";
}

} // namespace
} // namespace tovix::test
