// The search page over the real content items and key-value store of the test device: the engines of the
// start-search item or of a named one, the recent words newest first, and its verbs: a search with the chosen
// engine (stored and recorded only then), a recent word copied into the field, the history cleared.

#include "localpages/page/MSearchPageEx.h"

#include "localpages/kit/MSearchRadioControl.h"

#include "base/stream/MBufInputStream.h"
#include "base/stream/MBytesReader.h"
#include "base/store/MDataBase.h"
#include "base/store/UserSettings.h"
#include "contracts/ShellCommands.h"
#include "localpages/page/MQZLoaclPageLoader.h"
#include "net/services/MCDData.h"
#include "platform/profile/detail/DeviceProfile.h"
#include "render/page/MHtmlSelect.h"
#include "shell/MSearchInfo.h"
#include "tests/localpages/kit/LocalPageFixture.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/support/FakeRunTimeHub.h"
#include "tests/support/Golden.h"
#include "tests/support/ProgramDevice.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace tovix::test
{
namespace
{

// The hub with its real start-search unit and content items.
class SearchHub : public FakeRunTimeHub, public MSearchInfo
{
};

// The position counts: the stored searchEngine is an index into this list, 0 for Alpha, 1 for
// Beta, 2 for Gamma. Beta has two places to fill, and both receive the same words.
const std::vector<LinkEntry> kStartEngines = {
    {"http://127.0.0.1/a?q=%s", "Alpha", ""},
    {"http://127.0.0.1/b?q=%s&x=%s", "Beta", ""},
    {"http://127.0.0.1/c/%s", "Gamma", ""},
};

// The page reads its engines through the hub and its recent words from the store, so SetUp fills
// both before OpenSearch makes a page. Run, Field, Label and Recent then work on the page opened
// last.
class SearchPageTest : public LocalPageFixture
{
protected:
    void SetUp() override
    {
        LocalPageFixture::SetUp();
        ASSERT_TRUE(OpenProgramDevice());
        // The store and the settings are process-wide and outlast a test, so words and engine
        // choices of an earlier one have to be removed here.
        MDataBase::GetInstance()->Delete(MSearchInfo::kKeywordsKey);
        UserSettings::GetInstance()->SetDefaults();
        UserSettings::GetInstance()->Save();
        // Items on disk from an earlier run go before the folder is set and the two items are
        // stored again.
        std::filesystem::remove_all(ProgramDevice().File("root/SearchPageItems"));
        items.SetFolder(u"\\SearchPageItems\\");
        hub.contentItems = &items;
        StoreItem("sl_start_search", kStartEngines);
        StoreItem("sl_other", {{"http://127.0.0.1/other?w=%s", "Other", ""}});
        // Comes last, since it reads the start-search item stored just above. The hub keeps these
        // engines even if its contentItems is changed afterwards.
        hub.LoadStartSearch(items);
    }

    // Feeds the item in as a record stream, so it passes through OnRecord's parsing. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void StoreItem(const std::string& name, const std::vector<LinkEntry>& engines)
    {
        MBufInputStream stream;
        SetStream(stream, ItemRecord(name, "1", LinkListData(engines)));
        ASSERT_TRUE(items.OnRecord(stream, MCDData::kItemRecord));
    }
    // Takes any number unchecked; the tests use that to store indexes that fit no engine.
    static void SetStoredIndex(int index)
    {
        UserSettings::GetInstance()->searchEngine = index;
        UserSettings::GetInstance()->Save();
    }
    // Reads the words from the store and not from the page, so it shows what a search really
    // recorded. A missing key gives an empty list.
    static std::vector<std::string> Stored()
    {
        zentlib::MBytesReader reader;
        std::vector<CString> words;
        if (MDataBase::GetInstance()->ReadBuffer(MSearchInfo::kKeywordsKey, reader))
            zentlib::MBytesReader::ReadStringList(words, reader);
        std::vector<std::string> out;
        for (const CString& word : words)
            out.push_back(Utf8(word));
        return out;
    }

    // The new page replaces the one before, so a reference from an earlier call must not be used
    // after another OpenSearch.
    MQZPage& OpenSearch(const CString& text = u"ext:page:search")
    {
        m_page = Open(std::make_unique<MSearchPageEx>(), text);
        return *m_page;
    }
    int Run(const CString& text) { return m_page->GetScriptAction()->Execute(text, &window); }
    std::string Field(const CString& name)
    {
        CString value;
        // The marker keeps a missing field apart from one that is there but empty.
        return m_page->GetFieldValueByName(name, value) ? Utf8(value) : "<none>";
    }
    std::string Label()
    {
        MControl* label = m_page->FindControlByName(u"name");
        return label ? Utf8(label->GetValueText()) : "<none>";
    }
    std::vector<std::string> Recent()
    {
        std::vector<std::string> out;
        MHtmlSelect* choice = m_page->FindSelectById(u"search");
        // A page without the select gives an empty list, as does a select without options.
        for (int index = 0; choice && index < choice->GetOptionCount(); ++index)
            out.push_back(Utf8(choice->GetOptionValue(index)));
        return out;
    }
    // The window's calls since the last look.
    std::vector<std::string> NewCalls()
    {
        std::vector<std::string> calls = window.Calls();
        std::vector<std::string> fresh(calls.begin() + static_cast<long>(m_seen), calls.end());
        m_seen = calls.size();
        return fresh;
    }

    // Declared before the hub, which holds a pointer to it, so the hub is destroyed first.
    MCDData items;
    SearchHub hub;

private:
    zentlib::RefPtr<MQZPage> m_page;
    size_t m_seen = 0;
};

TEST_F(SearchPageTest, ShowsTheLastEightWordsNewestFirstAndTheStoredEngine)
{
    CString address;
    // Nine words for a list of eight: the oldest, w1, has to fall out.
    for (int search = 1; search <= 9; ++search)
    {
        CString word;
        word.Format(u"w%d", search);
        hub.AddKeyword(word, address);
    }
    // Set before the page is opened, since the page takes the stored engine when it is built.
    SetStoredIndex(1);
    MQZPage& page = OpenSearch();
    EXPECT_TRUE(MatchesGoldenText(DumpWithButtons(page), "search.txt"));
    EXPECT_EQ(Recent(), (std::vector<std::string>{"w9", "w8", "w7", "w6", "w5", "w4", "w3", "w2"}));
    EXPECT_EQ(Label(), "Beta");
    EXPECT_TRUE(page.GetRequest().IsInternal());
    EXPECT_EQ(MQZLoaclPageLoader().OnUrl(u"ext:page:search", &window), 1);
}

TEST_F(SearchPageTest, AnIndexOutsideTheEnginesShowsTheFirst)
{
    // With three engines 3 is the first index past the end; a far one and a negative one must lead
    // to the first engine as well.
    for (int index : {3, 99, -1})
    {
        SCOPED_TRACE(index);
        SetStoredIndex(index);
        OpenSearch();
        EXPECT_EQ(Label(), "Alpha");
    }
}

TEST_F(SearchPageTest, ChoosingAnEngineShowsItAtOnceAndStoresItOnlyWithTheSearch)
{
    // The parameter is decoded into the field: "a%26b%20%25s%25d" becomes "a&b %s%d". The "%s" and
    // "%d" are there on purpose, as the engine's pattern is filled by such marks too.
    OpenSearch(u"ext:page:search?text=a%26b%20%25s%25d");
    EXPECT_EQ(Field(u"txt"), "a&b %s%d");
    // The verb reports -1 although it has changed the label, so the result does not tell whether
    // the choice was taken.
    EXPECT_EQ(Run(u"ext:script:SearchEngineChange:1"), -1);
    EXPECT_EQ(Label(), "Beta");
    EXPECT_EQ(UserSettings::GetInstance()->searchEngine, 0);
    NewCalls();
    EXPECT_EQ(Run(u"ext:script:ok"), 1);
    // The words are encoded, and the "%s" and "%d" they hold are not filled again.
    EXPECT_EQ(NewCalls(), (std::vector<std::string>{
                              "ExecuteUrl http://127.0.0.1/b?q=a%26b%20%25s%25d&x=a%26b%20%25s%25d"}));
    // A new object is loaded from the store, because the process's instance would also show a
    // change that was never saved.
    UserSettings stored;
    stored.Load();
    EXPECT_EQ(stored.searchEngine, 1);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"a&b %s%d"}));
}

TEST_F(SearchPageTest, EmptyWordsSearchButAreNotRecorded)
{
    OpenSearch();
    NewCalls();
    EXPECT_EQ(Run(u"ext:script:ok"), 1);
    // The place in the pattern is filled with nothing and the address is still opened.
    EXPECT_EQ(NewCalls(), (std::vector<std::string>{"ExecuteUrl http://127.0.0.1/a?q="}));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(SearchPageTest, ANamedItemFillsItsPatternDirectlyAndRecordsNothing)
{
    const struct
    {
        const char16_t* text;
        std::string label;
        std::string address;
    } cases[] = {
        {u"ext:page:search?cdkey=sl_other&text=x%20y", "Other", "ExecuteUrl http://127.0.0.1/other?w=x%20y"},
        // A missing item falls back to the start-search engines, still filled directly.
        {u"ext:page:search?cdkey=sl_missing&text=x%20y", "Alpha", "ExecuteUrl http://127.0.0.1/a?q=x%20y"},
    };
    // Gamma is stored, yet the fallback below shows Alpha: a page opened with a cdkey starts at
    // the first engine, and its search leaves the stored 2 as it was.
    SetStoredIndex(2);
    for (const auto& one : cases)
    {
        SCOPED_TRACE(Utf8(CString(one.text)));
        OpenSearch(one.text);
        EXPECT_EQ(Label(), one.label);
        NewCalls();
        EXPECT_EQ(Run(u"ext:script:ok"), 1);
        EXPECT_EQ(NewCalls(), (std::vector<std::string>{one.address, "SendCommand 0x207 0"}));
        EXPECT_TRUE(Stored().empty());
        EXPECT_EQ(UserSettings::GetInstance()->searchEngine, 2);
    }
}

TEST_F(SearchPageTest, SearchTypeShowsTheNameSearchTextInsteadOfTheEngine)
{
    // The engine's label is gone altogether, not merely empty: Label finds no control of that
    // name.
    MQZPage& page = OpenSearch(u"ext:page:search?searchtype=1");
    EXPECT_EQ(Label(), "<none>");
    EXPECT_THAT(Dump(page), ::testing::HasSubstr("Поиск по имени"));
}

TEST_F(SearchPageTest, ARecentWordGoesIntoTheFieldAndClearingEmptiesTheList)
{
    CString address;
    hub.AddKeyword(u"old", address);
    hub.AddKeyword(u"new", address);
    OpenSearch();
    // Nothing has been selected yet, so the verb takes the first option, which is the newest word.
    EXPECT_EQ(Run(u"ext:script:copysearchvalue"), 1);
    EXPECT_EQ(Field(u"txt"), "new");
    MQZPage& page = OpenSearch();
    page.FindSelectById(u"search")->SelectOption(1);
    EXPECT_EQ(Run(u"ext:script:copysearchvalue"), 1);
    EXPECT_EQ(Field(u"txt"), "old");

    // The revision is compared before and after to see that clearing the list changed the page and
    // not only the store.
    const int revision = page.GetRevision();
    EXPECT_EQ(page.GetScriptAction()->OnCommand(WebCommand::kClearSearchHistory, 0, &window), 1);
    EXPECT_TRUE(Stored().empty());
    EXPECT_TRUE(Recent().empty());
    EXPECT_NE(page.GetRevision(), revision);
    // The neighbouring command number is not the page's and must come back unhandled.
    EXPECT_EQ(page.GetScriptAction()->OnCommand(WebCommand::kClearSearchHistory + 1, 0, &window), -1);
}

TEST_F(SearchPageTest, WithoutEnginesThePageSaysSoAndTheSearchUsesTheHubsEngine)
{
    MCDData empty;
    empty.SetFolder(u"\\SearchPageEmpty\\");
    // Only the content items are swapped. The engines that SetUp loaded into the hub remain, which
    // is why the search further down still goes to Alpha's address.
    hub.contentItems = &empty;
    MQZPage& page = OpenSearch(u"ext:page:search?text=z");
    EXPECT_EQ(Label(), "<none>");
    EXPECT_THAT(Dump(page), ::testing::HasSubstr("Поисковые системы ещё не получены с сервера"));
    // The walk starts before the first control and visits each one; a cast that succeeds would
    // mean an engine's radio button was still built.
    int index = -1;
    while (MControl* control = page.NextControlOfKind(index, -1, true))
        EXPECT_EQ(dynamic_cast<MSearchRadioControl*>(control), nullptr);
    NewCalls();
    EXPECT_EQ(Run(u"ext:script:ok"), 1);
    EXPECT_EQ(NewCalls(), (std::vector<std::string>{"ExecuteUrl http://127.0.0.1/a?q=z"}));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"z"}));
}

} // namespace
} // namespace tovix::test
