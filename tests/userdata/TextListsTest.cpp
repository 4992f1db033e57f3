/*
 * Checks the text lists that MQZRuntimeUnit (typed addresses, find texts) and MClipboard (recent
 * copies, marked texts) keep in the key-value store. The fixture removes the keys before each
 * test, so a list holds just what the test itself put there. Entries go in through the public
 * calls or as raw bytes with PutHex, and are then checked as a loaded list or as stored hex. The
 * two views differ on purpose: the hex also shows whether a value was rewritten.
 */
#include "userdata/MClipboard.h"
#include "userdata/MQZRuntimeUnit.h"

#include "tests/support/Utf8Text.h"
#include "tests/userdata/StoreTest.h"
#include "tests/support/FakeSystemClipboard.h"

#include <string>
#include <vector>

namespace
{

using tovix::test::StoreTest;

// Numbers from 0, so the texts at both ends show which entry was dropped: 51 texts with prefix "u"
// run from u0 to u50.
std::vector<CString> Numbered(const char16_t* prefix, int count)
{
    std::vector<CString> list;
    for (int i = 0; i < count; i++)
    {
        CString text;
        text.Format(u"%s%d", prefix, i);
        list.push_back(text);
    }
    return list;
}

// An empty entry shows as nothing between its commas, as in "abc,,two". An empty list and a list
// of one empty text both give "".
std::string Joined(const std::vector<CString>& list)
{
    std::string joined;
    for (size_t i = 0; i < list.size(); i++)
        joined += (i ? "," : "") + tovix::test::Utf8(list[i]);
    return joined;
}

using TextListTest = StoreTest;

// A field is a four-byte little-endian byte count, then the UTF-16 units without a terminator:
// "ab" is count 4 and 61 00 62 00.
TEST_F(TextListTest, ListsAreStringFieldsBackToBack)
{
    MQZRuntimeUnit::AddTypedUrl(u"ab");
    MQZRuntimeUnit::AddTypedUrl(u"Ж");
    EXPECT_EQ(StoredHex(u"IUL"), Hex("04000000 6100 6200  02000000 1604"));
    MQZRuntimeUnit::ClearTypedUrls();
    // A cleared list is a stored value of no bytes; StoredHex would answer "absent" if the key
    // were gone.
    EXPECT_EQ(StoredHex(u"IUL"), "");

    // An empty text is kept as a field of its own, a zero count with no payload.
    MClipboard::SaveMarkedList({u"x", u""});
    EXPECT_EQ(StoredHex(u"CMW"), Hex("02000000 7800  00000000"));
    std::vector<CString> marked;
    MClipboard::LoadMarkedList(marked);
    EXPECT_EQ(marked, (std::vector<CString>{u"x", u""}));
}

TEST_F(TextListTest, AValueCutInAFieldKeepsTheEntriesBeforeIt)
{
    // Every damaged row starts with the whole field "a". In the first, the second field claims 4
    // bytes and has 2.
    const struct
    {
        const char* stored;
        const char* expected;
    } rows[] = {
        {"02000000 6100  04000000 6200", "a"}, // payload short
        {"02000000 6100  0400", "a"},          // length short
        {"02000000 6100  ffffffff 6200", "a"}, // negative length
        {"", ""},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.stored);
        PutHex(u"IUL", row.stored);
        std::vector<CString> list;
        MQZRuntimeUnit::LoadTypedUrls(list);
        EXPECT_EQ(Joined(list), row.expected);
    }
    // Starts with an entry, to prove that a load empties the caller's list even when the key is
    // absent.
    std::vector<CString> list{u"kept"};
    MClipboard::LoadRecentList(list); // absent
    EXPECT_TRUE(list.empty());
}

TEST_F(TextListTest, TypedAddressesMoveToTheNewestEndAndKeepFifty)
{
    MQZRuntimeUnit::AddTypedUrl(u"a");
    MQZRuntimeUnit::AddTypedUrl(u"b");
    MQZRuntimeUnit::AddTypedUrl(u"c");
    MQZRuntimeUnit::AddTypedUrl(u"a");
    std::vector<CString> list;
    MQZRuntimeUnit::LoadTypedUrls(list);
    EXPECT_EQ(Joined(list), "b,c,a");

    // The newest again, or an empty text: nothing is written, not even the same bytes.
    PutHex(u"IUL", "02000000 6100  02000000 6200 ff");
    // The stray ff at the end is no whole field, so any rewrite from the loaded list would lose
    // it. Finding it again proves that no write took place.
    MQZRuntimeUnit::AddTypedUrl(u"b");
    MQZRuntimeUnit::AddTypedUrl(u"");
    EXPECT_EQ(StoredHex(u"IUL"), Hex("02000000 6100  02000000 6200 ff"));
    MQZRuntimeUnit::AddTypedUrl(u"A"); // case counts
    MQZRuntimeUnit::LoadTypedUrls(list);
    EXPECT_EQ(Joined(list), "a,b,A");

    MQZRuntimeUnit::ClearTypedUrls();
    // 51 distinct addresses are one too many: u0, the oldest, goes.
    for (const CString& url : Numbered(u"u", 51))
        MQZRuntimeUnit::AddTypedUrl(url);
    MQZRuntimeUnit::LoadTypedUrls(list);
    ASSERT_EQ(list.size(), 50u);
    EXPECT_EQ(list.front(), u"u1");
    EXPECT_EQ(list.back(), u"u50");
}

TEST_F(TextListTest, FindTextsAreTrimmedAndKeepThree)
{
    // Not empty beforehand, so the check shows that the text is overwritten when there is no
    // history.
    CString last = u"stale";
    MQZRuntimeUnit::GetLastFindText(last);
    EXPECT_EQ(last, u"");

    const struct
    {
        const char16_t* added;
        const char* expected;
    } rows[] = {
        {u"one", "one"},      {u"  abc  ", "one,abc"},
        {u"abc", "one,abc"},  {u"   ", "one,abc,"}, // blanks only: an empty entry
        {u"", "one,abc,"},                          // empty: ignored
        {u"two", "abc,,two"},                       // the fourth drops the oldest
        {u"abc", ",two,abc"},
    };
    // The history is not cleared between rows, so each row builds on the one before and their
    // order matters. In the last, "abc" is already the oldest entry and moves to the newest end,
    // which leaves the empty entry in front.
    for (const auto& row : rows)
    {
        SCOPED_TRACE(tovix::test::Utf8(row.added));
        MQZRuntimeUnit::AddFindText(row.added);
        std::vector<CString> list;
        MQZRuntimeUnit::LoadFindHistory(list);
        EXPECT_EQ(Joined(list), row.expected);
    }
    const std::string before = StoredHex(u"PFH");
    MQZRuntimeUnit::AddFindText(u" abc ");
    EXPECT_EQ(StoredHex(u"PFH"), before);
    MQZRuntimeUnit::GetLastFindText(last);
    EXPECT_EQ(last, u"abc");
}

TEST_F(TextListTest, RecentCopiesGoInFrontRepeatAndKeepFifty)
{
    tovix::test::FakeSystemClipboard clipboard;
    EXPECT_TRUE(MClipboard::CopyText(u"same"));
    EXPECT_TRUE(MClipboard::CopyText(u"same"));
    std::vector<CString> recent;
    MClipboard::LoadRecentList(recent);
    EXPECT_EQ(Joined(recent), "same,same");
    EXPECT_EQ(clipboard.text, u"same");

    // An empty copy reaches the clipboard only.
    const std::string before = StoredHex(u"CPD");
    EXPECT_TRUE(MClipboard::CopyText(u""));
    EXPECT_EQ(StoredHex(u"CPD"), before);
    CString system = u"stale";
    MClipboard::GetSystemText(system);
    EXPECT_EQ(system, u"");

    // Fills the list with c0 to c49; the new text in front then pushes out c49, so c48 is last.
    MClipboard::SaveRecentList(Numbered(u"c", 50));
    MClipboard::AddRecent(u"new");
    MClipboard::LoadRecentList(recent);
    ASSERT_EQ(recent.size(), 50u);
    EXPECT_EQ(recent.front(), u"new");
    EXPECT_EQ(recent.back(), u"c48");
}

// The answer of CopyText is about the system clipboard alone; the recent list gets the text either
// way.
TEST_F(TextListTest, WithoutASystemClipboardACopyIsStillRecorded)
{
    EXPECT_FALSE(MClipboard::CopyText(u"t"));
    std::vector<CString> recent;
    MClipboard::LoadRecentList(recent);
    EXPECT_EQ(Joined(recent), "t");
    CString system = u"stale";
    MClipboard::GetSystemText(system);
    EXPECT_EQ(system, u"");
}

TEST_F(TextListTest, AWriterKilledMidSaveLeavesTheOldOrTheNewList)
{
    MQZRuntimeUnit::AddTypedUrl(u"old");
    const std::string old = StoredHex(u"IUL");
    // Runs in the child process, so this process learns of the new entry only through the store.
    auto change = [] { MQZRuntimeUnit::AddTypedUrl(u"new"); };
    // Without finish, the child dies in the hook on its write of the key, and the old bytes must
    // still be there.
    EXPECT_EQ(AfterKill(u"IUL", change, false), old);
    std::vector<CString> list;
    MQZRuntimeUnit::LoadTypedUrls(list);
    EXPECT_EQ(Joined(list), "old");
    AfterKill(u"IUL", change, true);
    MQZRuntimeUnit::LoadTypedUrls(list); // another process's write
    EXPECT_EQ(Joined(list), "old,new");
}

} // namespace
