/*
 * Checks the address dialog's rules without a window. The first tests give BuildSuggestions,
 * IsSchemePrefix and ApplySuggestion plain lists and texts and need no store. The later ones use
 * the emptied store: Load reads the typed addresses, history and favourites, BuildSuggestions
 * filters them for the text in the edit, and Confirm cleans and records the final address. Built
 * lists run from the bottom of the screen upwards, so most expectations go through Shown, which
 * turns them round.
 */
#include "shell/dialogs/MInputUrlModel.h"

#include "tests/shell/dialogs/DialogStore.h"
#include "userdata/MFavoriteList.h"
#include "userdata/MFavoriteStore.h"
#include "userdata/MHistoryInfoListUnit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tovix::test
{
namespace
{

// The list as the user sees it, top first: every entry built is inserted at the top.
std::vector<std::string> Shown(const std::vector<CString>& built)
{
    std::vector<std::string> shown;
    for (auto entry = built.rbegin(); entry != built.rend(); ++entry)
        shown.push_back(Utf8(*entry));
    return shown;
}

std::vector<CString> Texts(std::initializer_list<const WCHAR*> texts)
{
    return std::vector<CString>(texts.begin(), texts.end());
}

TEST(InputUrlSuggestions, ShowsMatchesAscendingUnderTheHints)
{
    const std::vector<CString> typed =
        Texts({u"http://www.example.com", u"http://hello.org", u"wap.sina.cn", u"https://help.net"});
    const std::vector<CString> history = Texts({u"http://a.com/page", u"http://www.example.com"});
    const std::vector<CString> favourites = Texts({u"http://abc.net"});
    struct Row
    {
        const WCHAR* text;
        std::vector<std::string> shown;
    };
    const Row rows[] = {
        {u"", {"https://help.net", "wap.sina.cn", "http://hello.org", "http://www.example.com"}},
        {u"w", {"wap.", "www.", "http://www.example.com", "wap.sina.cn"}},
        {u"B", {"bbs."}},
        // a scheme being typed is compared behind the candidates' schemes, so not every address matches
        {u"h", {"http://hello.org", "https://help.net"}},
        {u"HTTPS", {}},
        // the prefix rule, and one entry for an address both typed and visited
        {u"exa", {"http://www.example.com"}},
        {u"HTTP://WWW.E", {"http://www.example.com"}},
        {u"abc.", {"com", "com.cn", "cn", "net", "org", "http://abc.net"}},
        {u"a.com.", {"cn"}},
        {u".com.", {"com", "com.cn", "cn", "net", "org"}},
        {u"www.", {"http://www.example.com"}},
        {u".", {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(Utf8(CString(row.text)));
        std::vector<CString> built;
        MInputUrlModel::BuildSuggestions(row.text, typed, history, favourites, built);
        EXPECT_EQ(Shown(built), row.shown);
    }
}

TEST(InputUrlSuggestions, TakesTwentyMatchesInSourceOrderOnce)
{
    std::vector<CString> typed;
    std::vector<CString> history;
    CString text;
    // Fifteen typed and ten visited addresses all match "X". The limit of 20 leaves room for five
    // visited ones, xh00 to xh04, so xh05 and the favourite xfav.com drop out.
    for (int index = 0; index < 15; ++index)
    {
        text.Format(u"x%02d.com", index);
        typed.push_back(text);
    }
    for (int index = 0; index < 10; ++index)
    {
        text.Format(u"xh%02d.org", index);
        history.push_back(text);
    }
    // x00.com is among the typed addresses too, so it must not appear a second time.
    const std::vector<CString> favourites = Texts({u"x00.com", u"xfav.com"});
    std::vector<CString> built;
    MInputUrlModel::BuildSuggestions(u"X", typed, history, favourites, built);
    ASSERT_EQ(built.size(), 20u);
    // Read backwards, the built list is in the order shown, and that order must ascend.
    EXPECT_TRUE(std::is_sorted(built.rbegin(), built.rend()));
    for (const CString& entry : typed)
        EXPECT_EQ(std::count(built.begin(), built.end(), entry), 1) << Utf8(entry);
    EXPECT_EQ(std::count(built.begin(), built.end(), CString(u"xh04.org")), 1);
    EXPECT_EQ(std::count(built.begin(), built.end(), CString(u"xh05.org")), 0);
    EXPECT_EQ(std::count(built.begin(), built.end(), CString(u"xfav.com")), 0);

    // `built` still holds the 20 entries from above; one entry afterwards shows that the call
    // replaces the list and does not append to it.
    MInputUrlModel::BuildSuggestions(u"x0", Texts({u"x00.com"}), {}, favourites, built);
    EXPECT_EQ(Shown(built), (std::vector<std::string>{"x00.com"}));
}

TEST(InputUrlSuggestions, SchemePrefixes)
{
    for (const WCHAR* text : {u"h", u"HTT", u"http:/", u"http://", u"https", u"HTTPS://"})
        EXPECT_TRUE(MInputUrlModel::IsSchemePrefix(text)) << Utf8(CString(text));
    for (const WCHAR* text : {u"hx", u"http://a", u"https://a", u"ftp", u"https:///"})
        EXPECT_FALSE(MInputUrlModel::IsSchemePrefix(text)) << Utf8(CString(text));
}

TEST(InputUrlSuggestions, TakingAnEntryAppendsOnlyDomainEndings)
{
    struct Row
    {
        const WCHAR* edit;
        const WCHAR* entry;
        const char* result;
    };
    // A domain ending is appended to the edit's text, as "sina." and "com.cn" give "sina.com.cn";
    // any other entry replaces the text. The endings are compared with case, so "COM" is no ending
    // and replaces "x.".
    const Row rows[] = {
        {u"sina.", u"com.cn", "sina.com.cn"},
        {u"sina.", u"com", "sina.com"},
        {u"a.com.", u"cn", "a.com.cn"},
        {u"x.", u"org", "x.org"},
        {u"x.", u"net", "x.net"},
        {u"w", u"www.", "www."},
        {u"exa", u"http://www.example.com", "http://www.example.com"},
        {u"x.", u"COM", "COM"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utf8(MInputUrlModel::ApplySuggestion(row.edit, row.entry)), row.result) << row.result;
}

using InputUrlStore = DialogStore;

TEST_F(InputUrlStore, ConfirmTrimsReplacesFullWidthStopsAndRecords)
{
    ScriptedMessageBoxes boxes;
    // Confirm changes the caller's string in place: blanks and the tab go from both ends, and both
    // full-width stops become plain ones.
    CString text = u"  wap．sina．cn \t";
    ASSERT_TRUE(MInputUrlModel::Confirm(text));
    EXPECT_EQ(Utf8(text), "wap.sina.cn");
    CString second = u"a.com";
    ASSERT_TRUE(MInputUrlModel::Confirm(second));
    EXPECT_EQ(StoredTypedUrls(), (std::vector<std::string>{"wap.sina.cn", "a.com"}));
    EXPECT_TRUE(boxes.Shown().empty());

    CString blank = u" \t ";
    EXPECT_FALSE(MInputUrlModel::Confirm(blank));
    EXPECT_EQ(boxes.Shown(), (std::vector<std::string>{"<default>|Вход не может быть пустым!|0"}));
    // Still the two addresses from above: the refused blank was not recorded.
    EXPECT_EQ(StoredTypedUrls().size(), 2u);
}

TEST_F(InputUrlStore, SuggestsFromTheStoredListsAndClearsTypedAddresses)
{
    MQZRuntimeUnit::AddTypedUrl(u"http://typed.example.org");
    MFavoriteList favourites;
    MFavoriteItem folder;
    folder.title = u"examples";
    // The folder has a title but no address, and no list expected below holds an entry for it.
    favourites.AppendCopy(folder);
    MFavoriteItem link;
    link.title = u"fav";
    link.url = u"http://fav.example.net";
    favourites.AppendCopy(link);
    ASSERT_TRUE(SaveFavorites(favourites));
    const MFavoriteStore store;
    MHistoryInfoListUnit history;
    history.Add(MHistoryInfo{u"seen", u"http://seen.example.com", false});

    MInputUrlModel model;
    // Load has to come after the typed address, the favourites and the history are in place.
    model.Load();
    std::vector<CString> built;
    model.BuildSuggestions(u"http://", built);
    EXPECT_EQ(Shown(built), (std::vector<std::string>{}));
    model.BuildSuggestions(u"s", built);
    EXPECT_EQ(Shown(built), (std::vector<std::string>{"http://seen.example.com"}));
    model.BuildSuggestions(u"f", built);
    EXPECT_EQ(Shown(built), (std::vector<std::string>{"http://fav.example.net"}));
    model.BuildSuggestions(u"", built);
    EXPECT_EQ(Shown(built), (std::vector<std::string>{"http://typed.example.org"}));

    // Cancel comes first and must leave the stored address alone; OK then clears both the model's
    // own list and the stored one.
    ScriptedMessageBoxes boxes({2, kMessageBoxAnswerOk});
    EXPECT_FALSE(model.ClearTypedUrls());
    EXPECT_EQ(StoredTypedUrls().size(), 1u);
    EXPECT_TRUE(model.ClearTypedUrls());
    EXPECT_TRUE(model.GetTypedUrls().empty());
    EXPECT_TRUE(StoredTypedUrls().empty());
    EXPECT_EQ(boxes.Shown(), (std::vector<std::string>(2, "<default>|Очистить историю?|1")));
}

} // namespace
} // namespace tovix::test
