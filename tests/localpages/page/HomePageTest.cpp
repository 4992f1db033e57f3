// The home page the loader makes once the first-run check ran, and the rows of a search-engine choice: one
// checked row per group, the choice told to the hosting page, and the group's life with its rows.

#include "localpages/kit/MLocalPageControls.h"
#include "localpages/page/MQZLoaclPageLoader.h"
#include "localpages/kit/MSearchRadioControl.h"

#include "contracts/MPageRequest.h"
#include "render/gfx/MFont.h"
#include "render/gfx/MUIApp.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/Golden.h"

namespace tovix::test
{
namespace
{

class HomeWindow : public RecordingUINotify
{
public:
    void AddPage(zentlib::RefPtr<MQZPage> made) override { page = std::move(made); }

    zentlib::RefPtr<MQZPage> page;
};

using HomePageTest = LocalPageFixture;

TEST_F(HomePageTest, TheHomePageIsBuiltOfModulesAndTakesEveryText)
{
    MLocalPageControls controls;
    MQZLoaclPageLoader loader;
    HomeWindow shownIn;
    ASSERT_EQ(loader.OnUrl(u"ext:page:homepage", &shownIn), 1);
    MQZPage& page = *shownIn.page;
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(page), "homepage.txt"));
    EXPECT_EQ(page.GetSiteBarName(), u"homepage");
    EXPECT_EQ(page.GetRequest().flags[MPageRequest::kFlagExpiry], 1);
    const int revision = page.GetRevision();
    for (const WCHAR* text : {u"ext:script:reload", u"ext:script:reload:pushview:change", u"ext:script:x"})
        EXPECT_EQ(page.GetScriptAction()->Execute(text, &shownIn), 1);
    EXPECT_EQ(page.GetRevision(), revision);
}

TEST_F(HomePageTest, ARowOfTheChoiceIsCheckedAloneAndTellsItsValue)
{
    MFont* font = MUIApp::GetInstance().GetNormalFont();
    auto group = std::make_shared<MSearchRadioGroup>();
    std::weak_ptr<MSearchRadioGroup> watch = group;
    std::vector<std::unique_ptr<MSearchRadioControl>> rows;
    for (const WCHAR* value : {u"baidu", u"100%s%n", u"google"})
        rows.push_back(std::make_unique<MSearchRadioControl>(rows.empty(), value, value, nullptr, font,
                                                             MSearchRadioControl::kBorderBottom, group));
    group.reset();
    SIZE size{};
    rows[0]->GetPreferredSize(size);
    EXPECT_EQ(size.cy, font->GetHeight() + 8);
    RecordingUINotify window;
    // The row of an odd value, then the same row again: each activation tells the page, value as it stands.
    rows[1]->Activate(&window);
    rows[1]->Activate(&window);
    EXPECT_EQ(window.Calls(), (std::vector<std::string>{"ExecuteUrl ext:script:SearchEngineChange:100%s%n",
                                                        "ExecuteUrl ext:script:SearchEngineChange:100%s%n"}));
    std::vector<bool> checked;
    for (const auto& row : rows)
        checked.push_back(row->IsChecked());
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
    // The group goes with its last row, and a row that went is no longer in it.
    rows.erase(rows.begin() + 1);
    rows[1]->Activate(&window);
    EXPECT_FALSE(rows[0]->IsChecked());
    EXPECT_FALSE(watch.expired());
    rows.clear();
    EXPECT_TRUE(watch.expired());
}

} // namespace
} // namespace tovix::test
