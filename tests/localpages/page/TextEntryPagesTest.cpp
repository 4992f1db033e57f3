// The address input page over the typed addresses of a device folder (rows newest first, a row filling the
// bar, OK and a bar submit opening the address, only a submit recorded) and the text edit page handing its
// text back as a command text or to the page input that asked.

#include "localpages/page/MQZLoaclPageLoader.h"

#include "base/store/MDataBase.h"
#include "contracts/MEditBoxRequest.h"
#include "contracts/MPageRequest.h"
#include "contracts/ShellCommands.h"
#include "contracts/TextEditRequest.h"
#include "contracts/WindowCommands.h"
#include "platform/imaging/PngReader.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Golden.h"
#include "tests/support/ProgramDevice.h"
#include "tests/support/TempDir.h"
#include "userdata/MQZRuntimeUnit.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>

namespace tovix::test
{
namespace
{

using ::testing::ElementsAre;

// A window that keeps the pages it is handed and the edit results sent to it.
class EntryWindow : public RecordingUINotify
{
public:
    void AddPage(zentlib::RefPtr<MQZPage> page) override
    {
        // The base class gets its own reference first, because the next line moves this one away.
        RecordingUINotify::AddPage(page);
        pages.push_back(std::move(page));
    }
    // A finished edit arrives as the address of a notice. Its text is copied out during the call,
    // so a result does not depend on how long the notice lives, and the command still goes on to
    // the base class to be recorded.
    LRESULT SendCommand(UINT command, UINT_PTR argument) override
    {
        if (command == EditBoxCommand::kFinished)
        {
            const auto& notice = *reinterpret_cast<const MEditTextNotice*>(argument);
            results.push_back({Utf8(CString(notice.text)), notice.control});
        }
        return RecordingUINotify::SendCommand(command, argument);
    }

    struct Result
    {
        std::string text;
        // Kept only to be compared with the pointer the request carried; the test never reads
        // through it.
        const MEditControl* control;
    };
    // Every page stays referenced here, so a page returned by an earlier OpenPage or OpenEditor
    // remains valid after another is opened.
    std::vector<zentlib::RefPtr<MQZPage>> pages;
    std::vector<Result> results;
};

std::vector<std::string> TypedUrls()
{
    std::vector<CString> typed;
    MQZRuntimeUnit::LoadTypedUrls(typed);
    std::vector<std::string> out;
    for (const CString& one : typed)
        out.push_back(Utf8(one));
    return out;
}

class TextEntryPagesTest : public LocalPageFixture
{
protected:
    void SetUp() override
    {
        LocalPageFixture::SetUp();
        ASSERT_TRUE(OpenProgramDevice());
        // Done after the device is opened, because the typed addresses belong to its folder.
        MQZRuntimeUnit::ClearTypedUrls();
    }

    MQZPage& OpenPage(const char16_t* text)
    {
        EXPECT_EQ(program.OnUrl(text, &shown), 1);
        // AddPage has just appended the new page, so the last one is it. It is made the window's
        // page before a test runs any verb on it.
        shown.SetPage(shown.pages.back().Get());
        return *shown.pages.back();
    }
    // The request is passed by address and may be a temporary, as in OpenEditor({}), so the page
    // cannot go back to the request itself once this returns.
    MQZPage& OpenEditor(const TextEditRequest& request)
    {
        EXPECT_EQ(program.OnCommand(ShellCommand::kTextEdit, ArgumentFor<ShellCommand::kTextEdit>(&request),
                                    &shown),
                  1);
        shown.SetPage(shown.pages.back().Get());
        return *shown.pages.back();
    }
    // The argument is a count taken earlier from Calls(), which keeps it within the list as long
    // as the record is not cleared in between.
    std::vector<std::string> CallsSince(std::size_t first)
    {
        const std::vector<std::string> calls = shown.Calls();
        return {calls.begin() + static_cast<long>(first), calls.end()};
    }
    int Run(MQZPage& page, const char16_t* text) { return page.GetScriptAction()->Execute(text, &shown); }

    MQZLoaclPageLoader program;
    EntryWindow shown;
};

TEST_F(TextEntryPagesTest, TheAddressPageListsTypedAddressesNewestFirstAndARowOnlyFillsTheBar)
{
    MQZRuntimeUnit::AddTypedUrl(u"http://127.0.0.1/old");
    MQZRuntimeUnit::AddTypedUrl(u"http://127.0.0.1/new");
    MQZPage& page = OpenPage(u"ext:page:urlinput");
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(page), "urlinput.txt"));
    EXPECT_TRUE(page.GetRequest().IsInternal());

    const std::size_t before = shown.Calls().size();
    // The older address is the second row, so opening it with OK afterwards shows that the bar
    // holds what the row put there.
    EXPECT_EQ(Run(page, u"ext:script:set:http://127.0.0.1/old"), 1);
    EXPECT_EQ(shown.Calls().size(), before) << "a row opens nothing";
    EXPECT_EQ(Run(page, u"ext:script:ok"), 1);
    EXPECT_THAT(CallsSince(before),
                ElementsAre("SendCommand 0x207 0", "ExecuteUrl ext:go:guess:http://127.0.0.1/old"));
    EXPECT_EQ(Run(page, u"ext:script:other"), -1);
}

// The bars a row of the picture crosses right of the page: each fills its track with one colour, a run of
// pixels unlike the page's ground at the row's left end.
int BarsAcross(const tovix::imaging::HostPicture& picture, int y)
{
    constexpr int kShortestTrack = 4;
    const std::uint32_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width;
    int bars = 0;
    // Walks the row as runs of equal pixels. x goes one past the last pixel so that a run touching
    // the right edge is closed too, and the width test comes first so that pixel is never read.
    // With ground G and bar B, GGGGBBBBBG has runs of 4, 5 and 1: the first is ground, the last is
    // too short, and the result is 1.
    for (int start = 0, x = 1; x <= picture.width; ++x)
    {
        if (x < picture.width && row[x] == row[start])
            continue;
        if (x - start >= kShortestTrack && row[start] != row[0])
            ++bars;
        start = x;
    }
    return bars;
}

// In a browser window, as the program shows it: the page's own scroll bar, and none of the window's.
TEST_F(TextEntryPagesTest, TheAddressPageDrawsOneScrollBar)
{
    const TempDir device;
    const std::string shot = device.File("urlinput.png");
    // Starts at a failing value, so the check below cannot pass unless the command reports
    // success.
    int exitCode = -1;
    RunCommand(std::string(TOVIX_PROBE) + " page --device '" + device.File("phone") + "' --shot '" + shot +
                   "' ext:page:urlinput >/dev/null 2>&1",
               exitCode);
    ASSERT_EQ(exitCode, 0);
    tovix::imaging::HostPicture picture;
    ASSERT_TRUE(tovix::imaging::ReadPng(shot, picture));
    // Samples the middle half of the picture, clear of its top and bottom. A height of 320 gives
    // the rows 80, 120, 160 and 200.
    for (int y = picture.height / 4; y < picture.height * 3 / 4; y += picture.height / 8)
    {
        SCOPED_TRACE(y);
        EXPECT_EQ(BarsAcross(picture, y), 1);
    }
}

TEST_F(TextEntryPagesTest, OkPrefixesEveryTextAndRecordsNothingWhileASubmitIsRecordedAndKeepsCommandTexts)
{
    // The first row loses its outer spaces and has its full-width dots turned into plain ones. In
    // the third, "ext:" is not at the start, yet a submit still opens the text without the prefix.
    // The empty text is opened with the bare prefix but never recorded.
    const struct
    {
        const char16_t* typed;
        std::string okOpens;
        std::string submitOpens;
        std::string recorded;
    } cases[] = {
        {u"  www．example．com ", "ext:go:guess:www.example.com", "ext:go:guess:www.example.com",
         "www.example.com"},
        {u"ext:page:help", "ext:go:guess:ext:page:help", "ext:page:help", "ext:page:help"},
        {u"find ext:x", "ext:go:guess:find ext:x", "find ext:x", "find ext:x"},
        {u"", "ext:go:guess:", "ext:go:guess:", ""},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.okOpens);
        // Each row expects its own address to be the only one recorded, so those of earlier rows
        // must go.
        MQZRuntimeUnit::ClearTypedUrls();
        MQZPage& page = OpenPage(u"ext:page:urlinput");
        EXPECT_EQ(Run(page, (CString(u"ext:script:set:") + one.typed).GetString()), 1);
        EXPECT_EQ(Run(page, u"ext:script:ok"), 1);
        EXPECT_EQ(shown.Calls().back(), "ExecuteUrl " + one.okOpens);
        EXPECT_TRUE(TypedUrls().empty());

        // Cleared after OK has run, so that what is checked below can only come from the submit.
        commands.clear();
        urls.clear();
        EXPECT_EQ(page.GetScriptAction()->OnCommand(
                      EditBoxCommand::kSubmitted, ArgumentFor<EditBoxCommand::kSubmitted>(one.typed), &shown),
                  1);
        EXPECT_TRUE(urls.empty()) << "posted, not run at once";
        // Runs the posted messages; until then the submit has opened nothing.
        ViewWindow::Pump();
        EXPECT_THAT(commands, ElementsAre(WindowCommand::kBack));
        EXPECT_THAT(urls, ElementsAre(one.submitOpens));
        if (one.recorded.empty())
            EXPECT_TRUE(TypedUrls().empty()) << "an empty address is not recorded";
        else
            EXPECT_THAT(TypedUrls(), ElementsAre(one.recorded));
    }
}

TEST_F(TextEntryPagesTest, TheEditPageHandsItsTextToThePatternOrTheInputThatAsked)
{
    const auto* input = reinterpret_cast<const MEditControl*>(&shown);
    // A pattern takes precedence over an input: "pattern wins" names both and sends no result. Its
    // text is itself "%s", which must come out as plain characters, so the opened text reads the
    // same as the pattern. With neither, the text goes nowhere and the page only closes.
    const struct
    {
        const char* name;
        TextEditRequest request;
        std::vector<std::string> afterBack;
        std::size_t results;
    } cases[] = {
        {"pattern", {nullptr, u"ext:script:edit:%s", nullptr, u"x y"}, {"ExecuteUrl ext:script:edit:x y"}, 0},
        {"pattern wins", {input, u"a%sb%s", nullptr, u"%s"}, {"ExecuteUrl a%sb%s"}, 0},
        {"input", {input, nullptr, nullptr, u"x y"}, {}, 1},
        {"neither", {nullptr, nullptr, nullptr, u"x y"}, {}, 0},
    };
    for (const auto& one : cases)
    {
        SCOPED_TRACE(one.name);
        shown.results.clear();
        MQZPage& page = OpenEditor(one.request);
        const std::size_t before = shown.Calls().size();
        EXPECT_EQ(page.GetScriptAction()->OnCommand(ShellCommand::kRightSoftKey, 0, &shown), 1);
        // The soft key does not finish the edit itself but asks the window to run the OK text.
        // This window only records that request, so the test runs the verb next.
        EXPECT_EQ(shown.Calls().at(before), "ExecuteUrl ext:script:ok");
        EXPECT_EQ(Run(page, u"ext:script:ok"), 1);
        std::vector<std::string> calls = CallsSince(before + 1);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), "SendCommand 0x207 0");
        calls.erase(calls.begin());
        if (one.results)
        {
            // The result has been checked through the notice. The recorded call that carried it
            // holds an address that can change from run to run, so the calls are dropped instead
            // of compared.
            ASSERT_EQ(shown.results.size(), 1u);
            EXPECT_EQ(shown.results[0].text, "x y");
            EXPECT_EQ(shown.results[0].control, input);
            calls.clear();
        }
        EXPECT_EQ(calls, one.afterBack);
        EXPECT_EQ(shown.results.size(), one.results);
    }
}

TEST_F(TextEntryPagesTest, TheEditPageShowsItsTitleAndTextAndTakesOnlyItsOkText)
{
    MQZPage& page = OpenEditor({nullptr, nullptr, u"Заметка", u"line one"});
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(page), "editbox.txt"));
    EXPECT_EQ(Utf8(page.GetTitle()), "Заметка");
    // An empty request has no title, and the page then shows its default one.
    EXPECT_EQ(Utf8(OpenEditor({}).GetTitle()), "Правка");
    // The OK text must match exactly: a suffix, another verb or capitals are all refused with -1.
    for (const char16_t* text : {u"ext:script:ok:1", u"ext:script:cancel", u"EXT:SCRIPT:OK"})
        EXPECT_EQ(Run(page, text), -1);
    EXPECT_EQ(program.OnCommand(ShellCommand::kTextEdit, 0, &shown), -1);
}

} // namespace
} // namespace tovix::test
