#include "userdata/MShortKeyMap.h"

#include "base/thread/ServiceSlot.h"
#include "platform/kernel/detail/Clock.h"
#include "tests/support/UIAppView.h"
#include "tests/support/Utf8Text.h"
#include "tests/userdata/StoreTest.h"

#include <string>
#include <vector>

namespace
{

using tovix::test::StoreTest;

// The short keys on the test clock, with a view that records what the actions send and open.
class MShortKeyMapTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        m_view.onCommand = [this](MCommandRecord& record, LPARAM)
        {
            m_sent.push_back(Number(record.command) + " " + Number(static_cast<unsigned>(record.argument)));
            return LRESULT{1};
        };
        m_view.onUrl = [this](LPCWSTR text, LPARAM)
        {
            m_sent.push_back(tovix::test::Utf8(text));
            return LRESULT{1};
        };
        m_map = MShortKeyMap::GetInstance(); // on the device opened above
        m_map->SetDefaults();
        Press(VK_F9, false); // leaves any window of an earlier test; then close it again
        m_clock.Advance(5000);
        m_sent.clear();
    }

    static std::string Number(unsigned value)
    {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%#x", value);
        return digits;
    }

    // The answer and the hand-back of a press, then what it sent.
    std::string Press(UINT key, bool singleOnly = false)
    {
        m_sent.clear();
        UINT handBack = 0;
        const int answer = m_map->OnKey(key, singleOnly, handBack);
        std::string result = std::to_string(answer) + (handBack ? " back " + std::to_string(handBack) : "");
        for (const std::string& sent : m_sent)
            result += " | " + sent;
        return result;
    }

    tovix::kernel::TestClock m_clock{1000000};
    tovix::kernel::ScopedClock m_scopedClock{m_clock};
    tovix::test::UIAppView m_view;
    MShortKeyMap* m_map = nullptr;
    std::vector<std::string> m_sent;
};

TEST_F(MShortKeyMapTest, TheDefaultRecordIs116Bytes)
{
    ASSERT_TRUE(m_map->Save());
    EXPECT_EQ(StoredHex(u"SCK"), Hex("dc050000 0b000000"
                                     "0f000000 10000000 11000000 12000000 13000000 14000000"
                                     "15000000 16000000 17000000 18000000 19000000 1a000000"
                                     "01000000 02000000 03000000 04000000 05000000 06000000"
                                     "07000000 08000000 09000000 0a000000 0b000000"
                                     "00000000 00000000 00000000 00000000"));
}

TEST_F(MShortKeyMapTest, ARecordOfAnotherSizeMeansTheDefaults)
{
    m_map->window = 500;
    ASSERT_TRUE(m_map->Save());
    m_map->window = 0;
    m_map->Load();
    EXPECT_EQ(m_map->window, 500);

    for (const char* stored : {"dc050000", ""})
    {
        SCOPED_TRACE(stored);
        PutHex(u"SCK", stored);
        m_map->window = 7;
        m_map->Load();
        EXPECT_EQ(m_map->window, 1500);
        EXPECT_EQ(m_map->single[0], 1);
    }
}

TEST_F(MShortKeyMapTest, KeysRunTheirActionsAndTheHotKeyOpensTheCombinations)
{
    const struct
    {
        UINT key;
        DWORD after; // ms since the previous press
        bool singleOnly;
        const char* expected;
    } rows[] = {
        {'0', 0, false, "1 | 0x201 0"},    // home page
        {'2', 0, false, "1 | 0xa05 0x26"}, // up, as a key command
        {'5', 0, false, "0 back 53"},      // OK goes back to the view engine
        {VK_F8, 0, false, "1 | 0x202 0"},  // "*": refresh
        {VK_LEFT, 0, false, "0"},          // not a short key
        {VK_F9, 0, false, "1"},            // "#" opens the window
        {'1', 1499, false, "1 | 0x61f 0"}, // within it: enter address
        {'1', 0, false, "1 | 0xa1f 0"},    // the window closed: window menu
        {VK_F9, 0, false, "1"},
        {'1', 1500, false, "1 | 0xa1f 0"},              // too late
        {VK_F9, 0, false, "1"},                         // 1500 after the last "#": its single action
        {VK_F9, 1, false, "1"},                         // past the window: it opens again
        {VK_F9, 10, false, "1 | ext:dlg:shortcuthelp"}, // "#" "#": the key help
        {VK_F9, 0, false, "1"},
        {'7', 100, true, "1 | 0x207 0"}, // the download window gets no combination
        {'9', 0, false, "1 | 0x209 0"},  // the window stayed open: page up/down
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.key) + " after " + std::to_string(row.after));
        m_clock.Advance(row.after);
        EXPECT_EQ(Press(row.key, row.singleOnly), row.expected);
    }
}

TEST_F(MShortKeyMapTest, TheBrowserWindowsReachTheMapAsTheirShortKeys)
{
    EXPECT_EQ(ServiceSlot<IShortKeys>::Get(), static_cast<IShortKeys*>(m_map));
}

TEST_F(MShortKeyMapTest, AWindowOfZeroSwallowsTheHotKeyAndAllowsNoCombination)
{
    m_map->window = 0;
    EXPECT_EQ(Press(VK_F9), "1");
    EXPECT_EQ(Press('1'), "1 | 0xa1f 0");
    EXPECT_EQ(Press(VK_F9), "1");
}

TEST_F(MShortKeyMapTest, IdsOutsideTheTablesActAsNothing)
{
    PutHex(u"SCK",
           "dc050000 0b000000"
           "22000000 ffffffff 11000000 12000000 13000000 14000000 15000000 16000000 17000000 18000000 "
           "19000000 1a000000"
           "ffffff7f 02000000 03000000 04000000 05000000 06000000 07000000 08000000 09000000 0a000000 "
           "0b000000 00000000 00000000 00000000 00000000");
    m_map->Load();
    EXPECT_EQ(Press('0'), "1");
    EXPECT_EQ(Press(VK_F9), "1");
    EXPECT_EQ(Press('0'), "1");
    EXPECT_EQ(Press(VK_F9), "1");
    EXPECT_EQ(Press('1'), "1");
    EXPECT_EQ(tovix::test::Utf8(MShortKeyMap::GetActionLabel(34)), "Пусто");
    EXPECT_EQ(GetShortKeyAction(34), nullptr);
    EXPECT_EQ(GetShortKeyAction(-1), nullptr);
    EXPECT_EQ(tovix::test::Utf8(MShortKeyMap::GetActionLabel(28)), "SET");
    UINT handBack = 0;
    EXPECT_EQ(m_map->RunAction(12, handBack, true), 0);
}

} // namespace
