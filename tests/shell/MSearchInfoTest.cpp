// The hub's small units: the start-search engine chosen from the content item by the settings' index, search
// addresses filled by replacement, the recent keywords kept under "SVALUE"; the portal filter; the device's
// font description.

#include "shell/MFontSubmitInfo.h"
#include "shell/MLocalParseFirter.h"
#include "shell/MSearchInfo.h"

#include "base/stream/MBufInputStream.h"
#include "base/stream/MBytesReader.h"
#include "base/stream/MBytesWriter.h"
#include "device/DeviceInfo.h"
#include "net/services/MCDData.h"
#include "platform/gdi/detail/FontSet.h"
#include "render/gfx/MFont.h"
#include "tests/net/services/ContentStreams.h"
#include "tests/shell/HubFixture.h"
#include "tests/support/FontFiles.h"
#include "tests/support/GifWriter.h"
#include "tests/support/Golden.h"

#include <filesystem>
#include <sstream>

namespace tovix::test
{
namespace
{

// Gives each test its own content-item store, which is handed to LoadStartSearch, while keywords
// go through the shared database.
class MSearchInfoTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // Engines stored by an earlier test would otherwise be found by the tests that expect
        // none. The host folder is the one that SetFolder names by its phone path in the next
        // line.
        std::filesystem::remove_all(ProgramDevice().File("root/SearchItems"));
        m_items.SetFolder(u"\\SearchItems\\");
    }

    // Feeds the engines in as a content record, the way downloaded items arrive, instead of
    // writing the item file by hand. A later call replaces the list, which the address test relies
    // on for each of its rows.
    void StoreEngines(const std::vector<LinkEntry>& engines)
    {
        MBufInputStream stream;
        SetStream(stream, ItemRecord("sl_start_search", "1", LinkListData(engines)));
        ASSERT_TRUE(m_items.OnRecord(stream, MCDData::kItemRecord));
    }
    static void SetEngineIndex(int index)
    {
        UserSettings* settings = UserSettings::GetInstance();
        // The settings object is shared by the whole process, so the field is written under its
        // lock.
        MLockGuard guard(settings->Lock());
        settings->searchEngine = index;
    }
    // Reads the list back from the database and not from a MSearchInfo, so it shows what was
    // really stored, oldest first. A missing value gives an empty list.
    static std::vector<std::string> Keywords()
    {
        zentlib::MBytesReader reader;
        std::vector<CString> keywords;
        if (MDataBase::GetInstance()->ReadBuffer(MSearchInfo::kKeywordsKey, reader))
            zentlib::MBytesReader::ReadStringList(keywords, reader);
        std::vector<std::string> out;
        for (const CString& keyword : keywords)
            out.push_back(Utf8(keyword));
        return out;
    }
    // A search without an icon gives a size of 0 by 0.
    static SIZE IconSize(const MSearchInfo& search)
    {
        SIZE size{};
        if (search.GetIcon())
            search.GetIcon()->GetSize(size);
        return size;
    }

    MCDData m_items;
};

TEST_F(MSearchInfoTest, TheSettingsIndexChoosesTheEngineAndAnIndexOutsideChoosesTheFirst)
{
    // The icons differ in width, 9 against 5, so the width alone tells whose icon was loaded.
    StoreEngines({{"http://one/?q=%s", "One", GifOfSize(9, 7)}, {"http://two/%s", "Two", GifOfSize(5, 3)}});
    const struct
    {
        int index;
        const char* pattern;
        LONG iconWidth;
    } rows[] = {{0, "http://one/?q=%s", 9},
                {1, "http://two/%s", 5},
                {2, "http://one/?q=%s", 9},
                {-1, "http://one/?q=%s", 9}};
    // With two engines, index 2 is one past the end and -1 lies before the start; both give engine
    // "One" with its icon of width 9.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.index);
        // Set before the load, since LoadStartSearch is where the engine gets chosen.
        SetEngineIndex(row.index);
        MSearchInfo search;
        search.LoadStartSearch(m_items);
        EXPECT_FALSE(search.IsEmpty());
        EXPECT_EQ(Utf8(search.GetPattern()), row.pattern);
        EXPECT_EQ(IconSize(search).cx, row.iconWidth);
    }
}

TEST_F(MSearchInfoTest, WithoutEnginesTheDefaultIconShowsAndTheKeywordIsStillRecorded)
{
    // The first pass has no item at all, the second an item with an empty list. The order matters,
    // because the stored item stays.
    for (bool emptyItem : {false, true})
    {
        SCOPED_TRACE(emptyItem);
        if (emptyItem)
            StoreEngines({});
        MSearchInfo search;
        search.LoadStartSearch(m_items);
        EXPECT_TRUE(search.IsEmpty());
        EXPECT_GT(IconSize(search).cx, 0);
        // Filled beforehand, so the empty text expected below proves that AddKeyword cleared it.
        CString address = u"old";
        search.AddKeyword(u"news", address);
        EXPECT_EQ(Utf8(address), "");
        // On the second pass "news" is already stored from the first, and the list still holds it
        // once.
        EXPECT_EQ(Keywords(), std::vector<std::string>{"news"});
    }
}

// NOTE: the pattern comes from the server: printf directives in it stay text, and a keyword's own "%s" is
// not filled again.
TEST_F(MSearchInfoTest, TheAddressIsThePatternWithEveryPlaceholderReplaced)
{
    // The keyword is percent-encoded as UTF-8 before it goes in: a space becomes %20 and the first
    // Cyrillic letter, U+041D, becomes %d0%9d. The "%" of a keyword "%s%n" becomes %25, which
    // leaves no placeholder behind. A pattern without a placeholder comes back unchanged.
    const struct
    {
        const char* pattern;
        const char16_t* keyword;
        const char* address;
    } rows[] = {
        {"http://s/?q=%s", u"a b", "http://s/?q=a%20b"},
        {"http://s/?q=%s&again=%s", u"x", "http://s/?q=x&again=x"},
        {"http://s/%d%n%x?q=%s", u"x", "http://s/%d%n%x?q=x"},
        {"http://s/?q=%s", u"%s%n", "http://s/?q=%25s%25n"},
        {"http://s/?q=%s", u"Новости", "http://s/?q=%d0%9d%d0%be%d0%b2%d0%be%d1%81%d1%82%d0%b8"},
        {"http://s/", u"x", "http://s/"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pattern);
        // The single engine is chosen whatever index the settings hold, as an index outside the
        // list falls back to the first.
        StoreEngines({{row.pattern, "S", ""}});
        MSearchInfo search;
        search.LoadStartSearch(m_items);
        CString address;
        search.AddKeyword(row.keyword, address);
        EXPECT_EQ(Utf8(address), row.address);
    }
}

TEST_F(MSearchInfoTest, KeepsTheNewestEightKeywordsOnceEach)
{
    MSearchInfo search;
    search.LoadStartSearch(m_items);
    CString address;
    for (const char16_t* keyword : {u"k1", u"k2", u"k3", u"k4", u"k5", u"k6", u"k7", u"k8"})
        search.AddKeyword(keyword, address);
    // Compares raw bytes, which pins the stored format as well as the order: a change of layout
    // would make lists that are already stored unreadable.
    EXPECT_TRUE(MatchesGoldenBytes(StoredBytes(MSearchInfo::kKeywordsKey), "svalue.bin"));

    // The rows build on each other. "k9" is the ninth keyword and pushes out k1; "k4" is known and
    // moves to the end, so nothing drops out; an empty keyword changes nothing; "K4" differs in
    // case, counts as new and pushes out k2.
    const struct
    {
        const char16_t* keyword;
        std::vector<std::string> after;
    } rows[] = {
        {u"k9", {"k2", "k3", "k4", "k5", "k6", "k7", "k8", "k9"}},
        {u"k4", {"k2", "k3", "k5", "k6", "k7", "k8", "k9", "k4"}},
        {u"", {"k2", "k3", "k5", "k6", "k7", "k8", "k9", "k4"}},
        {u"K4", {"k3", "k5", "k6", "k7", "k8", "k9", "k4", "K4"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.keyword));
        search.AddKeyword(row.keyword, address);
        EXPECT_EQ(Keywords(), row.after);
    }
}

TEST_F(MSearchInfoTest, AnOverlongStoredListIsCutToTheNewestEight)
{
    zentlib::MBytesWriter writer;
    std::vector<CString> stored;
    // Gives "sb" to "sm", as i starts at 1. With "new" that makes thirteen, so the five oldest,
    // "sb" to "sf", have to go.
    for (int i = 1; i <= 12; ++i)
        stored.push_back(CString(u"s") + CString(std::u16string(1, static_cast<char16_t>(u'a' + i))));
    zentlib::MBytesWriter::WriteStringList(stored, writer);
    // Written straight to the database, because AddKeyword would not let the list grow beyond
    // eight.
    MDataBase::GetInstance()->WriteBuffer(MSearchInfo::kKeywordsKey, writer);
    MSearchInfo search;
    search.LoadStartSearch(m_items);
    CString address;
    search.AddKeyword(u"new", address);
    EXPECT_EQ(Keywords(), (std::vector<std::string>{"sg", "sh", "si", "sj", "sk", "sl", "sm", "new"}));
}

TEST(MLocalParseFirterTest, MatchesAPortalHostAnywhereInTheUrl)
{
    // The whole address is searched, not just its host: "3g.qq.com" in the query of another host
    // is a match. Upper-case letters do not match, nor does a name cut short by one letter.
    const struct
    {
        const char16_t* url;
        bool match;
    } rows[] = {
        {u"http://wap.monternet.com/", true},
        {u"http://wap.kong.net/x?y=1", true},
        {u"http://127.0.0.1/go?u=3g.qq.com", true},
        {u"http://WAP.SOHU.COM/", false},
        {u"http://wap.sohu.co/", false},
        {u"", false},
    };
    const MLocalParseFirter filter;
    for (const auto& row : rows)
    {
        SCOPED_TRACE(Utf8(row.url));
        EXPECT_EQ(filter.Match(row.url), row.match);
    }
}

class MFontSubmitInfoTest : public HubFixture
{
protected:
    void SetUp() override
    {
        HubFixture::SetUp();
        // Pinned font files keep the measured widths the same on every machine. The reload has to
        // follow, so that the fonts are read from these files.
        ASSERT_TRUE(tovix::profile::SetString("fonts", "files", PinnedFontFiles()));
        tovix::gdi::ReloadFonts();
    }
};

TEST_F(MFontSubmitInfoTest, DescribesFiveSizesAndThePitchOfTheBaseFont)
{
    MFontSubmitInfo info;
    info.BuildFontInfo(*MFont::Get(12, 0));
    std::vector<int> numbers;
    std::stringstream text(Utf8(info.GetFontInfo()));
    for (std::string number; std::getline(text, number, ',');)
        numbers.push_back(std::stoi(number));
    // One leading number, five pairs and the closing pitch make 1 + 10 + 1 = 12. This has to be an
    // ASSERT because the loop below indexes up to 10.
    ASSERT_EQ(numbers.size(), 12u) << Utf8(info.GetFontInfo());
    EXPECT_EQ(numbers.front(), 1);
    for (int size = 11; size <= 15; ++size)
    {
        SCOPED_TRACE(size);
        // The pairs begin after the leading number: size 11 is at 1 and 2, size 15 at 9 and 10,
        // and 11 is left for the pitch.
        const int pair = 1 + 2 * (size - 11);
        EXPECT_EQ(numbers[pair], MFont::Get(size, 0)->GetCjkCharWidth());
        EXPECT_EQ(numbers[pair + 1], MFont::Get(size, 0)->GetCharWidth(u'i'));
        // A CJK character is wider than an "i", so a pair written in the wrong order fails here.
        EXPECT_GT(numbers[pair], numbers[pair + 1]);
    }
    EXPECT_EQ(numbers.back(), 0); // DejaVu Sans is proportional
}

} // namespace
} // namespace tovix::test
