// A WML deck as the markup loader makes a page of it: read through the tokenizer into the deck builder, the
// site's variables put into the chosen card, the deck typeset by the tag handler, and then the page's tasks,
// events and timer run from the links the page shows into the window's sink (a recording fake).

#include "markup/deck/MWapSession.h"
#include "markup/handler/TypesetWapDeck.h"

#include "render/page/MHtmlControl.h"
#include "tests/markup/handler/TagHandlerFixture.h"
#include "tests/markup/reader/MarkupDocuments.h"
#include "tests/support/RecordingUINotify.h"
#include "contracts/WindowCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovix::test
{
namespace
{

constexpr const char16_t* kDeckUrl = u"http://127.0.0.1:8080/dir/deck-tasks.wml";

// The lines of the text that hold the part.
std::string LinesWith(const std::string& text, const std::string& part)
{
    std::string out;
    size_t start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start + 1);
        if (line.find(part) != std::string::npos)
            out += line;
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

class WapDeckPage : public TagHandlerFixture
{
protected:
    // The page of the deck file's card (the first when card is empty), with the variables of the deck's site.
    PagePtr TypesetDeck(const char16_t* card = u"")
    {
        deck = std::make_unique<MWapDeck>();
        deck->SetUrl(kDeckUrl);
        ReadDeck(ReadMarkupDocument("deck-tasks.wml"));
        deck->SelectCard(card);
        ApplyWapSession(sessions, kDeckUrl, *deck->GetCurrentCard());

        handlerOwner = std::make_unique<RecordingTagHandler>();
        PagePtr page = NewPage();
        page->GetRequest().url = kDeckUrl;
        page->GetRequest().mode = MPageRequest::kModeDirect;
        page->GetRequest().referrer = u"http://127.0.0.1:8080/dir/index.wml";
        MTypeSet typeset;
        typeset.Init(page.get(), MUIApp::GetInstance().GetPageFont(), 240, 2);
        auto action = std::make_unique<MWapScriptAction>(page.get(), nullptr, sessions);
        scriptAction = action.get();
        typeset.SetPageScriptAction(std::move(action));
        handlerOwner->GetBaseUrl().Parse(CString(kDeckUrl));
        handlerOwner->BeginTypeset(&typeset, page.get(), &deck->GetStyleSheet(), scriptAction);
        TypesetWapDeck(*deck, *handlerOwner, typeset);
        handlerOwner->EndTypeset();
        page->Relayout();
        return page;
    }

    // What the sink is asked when the page runs the text (a link it shows, as the window hands it over).
    std::vector<std::string> Run(MQZPage& page, const CString& text)
    {
        const size_t before = sink.Calls().size();
        EXPECT_EQ(page.GetScriptAction()->Execute(text, &sink), 1);
        const std::vector<std::string> calls = sink.Calls();
        return std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end());
    }

    std::string Variables(const CString& url)
    {
        NameValueList variables;
        CopyWapVariables(sessions, url, variables);
        std::string out;
        for (int i = 0; i < variables.GetCount(); i++)
            out += (i ? " " : "") + Utf8(variables.NameAt(i)) + "=" + Utf8(variables.GetAt(i).value);
        return out;
    }

    MWapSessionRegistry sessions;
    RecordingUINotify sink;
};

TEST_F(WapDeckPage, TheCardShowsItsSitesVariablesAndWhatIsLeftOfOthersGoes)
{
    PagePtr bare = TypesetDeck();
    const std::string without = Dump(*bare);
    EXPECT_EQ(LinesWith(without, "\"user\""),
              "  MControlRegion [3,37 234x20] control input field 0 \"user\" = \"\" rows 1 size -1\n");
    EXPECT_EQ(LinesWith(without, "$5"), "  MStringRegion [103,79 20x14] \" $5\" 14px\n");

    NameValueList stored;
    stored.Add(u"user", u"Иван");
    stored.Add(u"greeting", u"$(user)");
    SetWapVariables(sessions, u"http://127.0.0.1/other.wml", stored); // the host's, whatever the port
    PagePtr page = TypesetDeck();
    const std::string with = Dump(*page);
    EXPECT_EQ(LinesWith(with, "\"user\""),
              "  MControlRegion [3,37 234x20] control input field 0 \"user\" = \"Иван\" rows 1 size -1\n");
    EXPECT_EQ(LinesWith(with, "$5"), "  MStringRegion [103,79 51x14] \"Иван $5\" 14px\n");
}

TEST_F(WapDeckPage, ThePagesLinksRunTheirTasks)
{
    PagePtr page = TypesetDeck();
    const std::string dump = Dump(*page);
    ASSERT_NE(dump.find("\"Войти\" 14px -> \"ext:script:cardlogin:task7\""), std::string::npos) << dump;
    ASSERT_NE(dump.find("\"Назад\" 14px -> \"ext:script:cardtemplate:task0\""), std::string::npos) << dump;

    // The anchor's go task posts the typed name and the chosen cities, and stores its setvar (a reference to
    // the field it leaves) for the target's site.
    page->FindFieldByName(u"user", false, nullptr)->SetValue(u"Пётр");
    EXPECT_EQ(Run(*page, u"ext:script:cardlogin:task7"),
              std::vector<std::string>{"PostToWindow http://127.0.0.1:8080/dir/login.wml"});
    const MPageRequest posted = sink.Posted().back();
    ASSERT_EQ(posted.params.GetCount(), 2);
    EXPECT_EQ(Utf8(posted.params.NameAt(0)) + "=" + Utf8(posted.params.GetAt(0).value), "u=Пётр");
    EXPECT_EQ(Utf8(posted.params.NameAt(1)) + "=" + Utf8(posted.params.GetAt(1).value), "c=msk;2");
    EXPECT_EQ(posted.flags[MPageRequest::kFlagSendReferer], 1);
    EXPECT_EQ(Variables(kDeckUrl), "last=Пётр user=Пётр city=msk");

    // The template's soft keys: back, and the page again (its onenterforward then left alone).
    sink.AnswerCommand(WindowCommand::kBack, 1);
    EXPECT_EQ(Run(*page, u"ext:script:cardtemplate:task0"),
              std::vector<std::string>{RecordingUINotify::SendCommandLine(WindowCommand::kBack, 0)});
    EXPECT_EQ(Run(*page, u"ext:script:cardtemplate:task1"),
              std::vector<std::string>{"PostToWindow http://127.0.0.1:8080/dir/deck-tasks.wml"});
    EXPECT_EQ(Utf8(sink.Posted().back().refreshTaskId), "ext:script:cardtemplate:task1");
    EXPECT_EQ(Variables(kDeckUrl), "last=Пётр user=Пётр city=msk seen=1");
}

TEST_F(WapDeckPage, TheWaitCardsTimerOpensItsAddressOnceAfterThreeSeconds)
{
    PagePtr page = TypesetDeck(u"wait");
    const std::vector<std::string> fired{"ExecuteUrl ext:go:auto:http://127.0.0.1:8080/dir/next.wml"};
    for (int tick = 1; tick <= 5; tick++)
    {
        SCOPED_TRACE(tick);
        const size_t before = sink.Calls().size();
        EXPECT_EQ(page->GetScriptAction()->OnEvent(1000, &sink), tick <= 3 ? 1 : 0);
        const std::vector<std::string> calls = sink.Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<long>(before), calls.end()),
                  tick == 3 ? fired : std::vector<std::string>{});
    }
    // Its prev stores the step and loads the page that led here (the task counter runs on over the deck).
    ASSERT_NE(Dump(*page).find("\"Сейчас\" 14px -> \"ext:script:cardwait:task9\""), std::string::npos);
    EXPECT_EQ(Run(*page, u"ext:script:cardwait:task9"),
              std::vector<std::string>{"PostToWindow http://127.0.0.1:8080/dir/index.wml"});
    EXPECT_EQ(Variables(kDeckUrl), "step=wait");
}

} // namespace
} // namespace tovix::test
