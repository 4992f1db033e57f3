#include "shell/dialogs/CCopyList.h"

#include "platform/screen/Screen.h"
#include "shell/dialogs/ClipboardText.h"
#include "tests/platform/mfc/IdleSteps.h"
#include "tests/shell/dialogs/DialogScreen.h"
#include "tests/shell/dialogs/DialogStore.h"

#include <gtest/gtest.h>

namespace tovix::test
{
namespace
{

class CopyListDialog : public DialogStore
{
protected:
    void SetUp() override
    {
        DialogStore::SetUp();
        UseDialogFonts();
        MClipboard::SaveRecentList({u"r0", u"r1", u"r2"});
        MClipboard::SaveMarkedList({u"m0", u"m1"});
    }

    static std::function<void()> Key(UINT key)
    {
        return [key] { tovix::screen::PressKey(key); };
    }
    // A menu item chosen: its command reaches the dialog as the soft-key bar sends it.
    static std::function<void()> Menu(const CCopyList& dialog, UINT command)
    {
        return [&dialog, command] { PostMessageW(dialog.GetSafeHwnd(), WM_COMMAND, command, 0); };
    }
};

TEST_F(CopyListDialog, PickModeEndsWithTheConfirmedRow)
{
    CCopyList dialog(nullptr, false);
    IdleSteps steps({Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Utf8(dialog.GetResult()), "m0") << "the marked phrases follow the recent copies";
}

TEST_F(CopyListDialog, MarkingMovesTheRowDownAndItsCopyReachesTheSystemClipboard)
{
    ScriptedMessageBoxes boxes({kMessageBoxAnswerOk});
    CCopyList dialog(nullptr, true);
    IdleSteps steps({Menu(dialog, CCopyList::kMark), Menu(dialog, CCopyList::kCopyToSystem),
                     Menu(dialog, CCopyList::kDeleteAll), Key(VK_F2)});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(StoredClipboard(), (std::vector<std::string>{"|", "m0", "m1", "r0"}));
    CString system;
    ASSERT_TRUE(GetClipboardText(system, nullptr));
    EXPECT_EQ(Utf8(system), "r0");
    EXPECT_EQ(boxes.Shown(), (std::vector<std::string>{"Сведения|Удалить все?|1"}));
}

} // namespace
} // namespace tovix::test
