/*
 * Checks the model that shows recent and marked texts as one list of rows, recent ones first. A
 * marked text's row is its own index plus the number of recent ones, so moving a text between the
 * lists shifts rows. Editing calls return the row to select next, or -1 when nothing was done, and
 * the tests compare both the rows and the saved store.
 */
#include "shell/dialogs/MCopyListModel.h"

#include "tests/shell/dialogs/DialogStore.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

constexpr int kCancel = 2;
constexpr const char* kMarkedFull = "<default>|Слишком длинное название!|0";

class CopyList : public DialogStore
{
protected:
    // Three recent copies (newest first) and two marked phrases in the store, loaded.
    void SetUp() override
    {
        DialogStore::SetUp();
        MClipboard::SaveRecentList({u"r0", u"r1", u"r2"});
        MClipboard::SaveMarkedList({u"m0", u"m1"});
        m_list.Load();
    }

    // The rows as "text" for recent and "text*" for marked ones.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < m_list.GetRowCount(); ++row)
            rows.push_back(Utf8(m_list.GetRowText(row)) + (m_list.IsMarkedRow(row) ? "*" : ""));
        return rows;
    }

    using Texts = std::vector<std::string>;
    MCopyListModel m_list;
};

TEST_F(CopyList, RecentRowsComeBeforeMarkedOnes)
{
    EXPECT_EQ(Rows(), (Texts{"r0", "r1", "r2", "m0*", "m1*"}));
    EXPECT_EQ(Utf8(m_list.GetRowText(5)), "");
    EXPECT_EQ(Utf8(m_list.GetRowText(-1)), "");
}

TEST_F(CopyList, EditsAreSavedToTheirList)
{
    EXPECT_EQ(m_list.Edit(1, u"r1 edited"), 1);
    // Row 4 is marked text 1, after the three recent rows.
    EXPECT_EQ(m_list.Edit(4, u"m1 edited"), 4);
    EXPECT_EQ(m_list.Edit(5, u"nothing"), -1);
    // The store is listed as recent texts, a "|" and then the marked ones.
    EXPECT_EQ(StoredClipboard(), (Texts{"r0", "r1 edited", "r2", "|", "m0", "m1 edited"}));
}

TEST_F(CopyList, DeleteAsksAndSelectsTheSameIndexOrTheNewLast)
{
    ScriptedMessageBoxes boxes({kCancel, kMessageBoxAnswerOk});
    // The first scripted answer declines, so nothing is deleted and the same row can be tried
    // again.
    EXPECT_EQ(m_list.Delete(4), -1);
    EXPECT_EQ(m_list.Delete(4), 3) << "the last row went: the new last";
    EXPECT_EQ(boxes.Shown(), (Texts{"Сведения|Удалить?|1", "Сведения|Удалить?|1"}));
    EXPECT_EQ(m_list.Delete(1), 1);
    EXPECT_EQ(StoredClipboard(), (Texts{"r0", "r2", "|", "m0"}));
    EXPECT_EQ(m_list.Delete(7), -1);
}

TEST_F(CopyList, DeleteAllKeepsTheMarkedPhrases)
{
    {
        // Kept in its own scope, so this script is gone before the accepting one is set up.
        ScriptedMessageBoxes declined({kCancel});
        EXPECT_FALSE(m_list.DeleteAll());
    }
    ScriptedMessageBoxes boxes({kMessageBoxAnswerOk});
    EXPECT_TRUE(m_list.DeleteAll());
    EXPECT_EQ(Rows(), (Texts{"m0*", "m1*"}));
    EXPECT_EQ(StoredClipboard(), (Texts{"|", "m0", "m1"}));
    EXPECT_EQ(boxes.Shown(), (Texts{"Сведения|Удалить все?|1"}));
}

TEST_F(CopyList, MarkMovesToTheEndAndUnmarkToTheEndOfTheRecentOnes)
{
    // r2 leaves the recent texts, so m0 and m1 move up to rows 2 and 3 and r2 lands at 4.
    EXPECT_EQ(m_list.Mark(2), 4);
    EXPECT_EQ(Rows(), (Texts{"r0", "r1", "m0*", "m1*", "r2*"}));
    EXPECT_EQ(m_list.Mark(3), -1) << "already marked";
    // m0 becomes the last recent text. It was the first marked one, so its row number stays 2 and
    // only its list changes.
    EXPECT_EQ(m_list.Unmark(2), 2);
    EXPECT_EQ(Rows(), (Texts{"r0", "r1", "m0", "m1*", "r2*"}));
    EXPECT_EQ(m_list.Unmark(0), -1) << "not marked";
    EXPECT_EQ(StoredClipboard(), (Texts{"r0", "r1", "m0", "|", "m1", "r2"}));
}

TEST_F(CopyList, ASeventhMarkedPhraseIsRefused)
{
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(m_list.AddMarked(u""), -1) << "an empty text adds nothing";
    // Three recent and two marked texts fill rows 0 to 4, so the new one is row 5.
    EXPECT_EQ(m_list.AddMarked(u"m2"), 5);
    EXPECT_EQ(m_list.AddMarked(u"m3"), 6);
    // r0 becomes the fifth marked text. Two recent ones remain, so its row is 2 + 4 = 6.
    EXPECT_EQ(m_list.Mark(0), 6);
    ASSERT_TRUE(m_list.CheckRoomToMark());
    // The sixth marked text still fits, and adding it uses the last place.
    EXPECT_EQ(m_list.AddMarked(u"m5"), 7);
    EXPECT_TRUE(boxes.Shown().empty());

    EXPECT_FALSE(m_list.CheckRoomToMark());
    EXPECT_EQ(m_list.AddMarked(u"m6"), -1);
    EXPECT_EQ(m_list.Mark(0), -1);
    // Three calls were refused but two boxes appeared, so one of them refuses silently.
    EXPECT_EQ(boxes.Shown(), (Texts{kMarkedFull, kMarkedFull}));
    // The refused calls left the store alone: r1 is still recent and m6 was not saved.
    EXPECT_EQ(StoredClipboard(), (Texts{"r1", "r2", "|", "m0", "m1", "m2", "m3", "r0", "m5"}));
}

} // namespace
} // namespace tovix::test
