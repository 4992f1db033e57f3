/*
 * Runs the copy list dialog modally over a store of three recent and two marked texts, with keys,
 * menu commands and context menus played as idle steps. Results are read after DoModal returns,
 * from the dialog, the store or the system clipboard.
 */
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
        // Fixes the fonts before a dialog is created, so its controls measure text the same in
        // each run.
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
        // The window handle is read when the step runs; when the step is built, before DoModal,
        // the dialog has no window yet.
        return [&dialog, command] { PostMessageW(dialog.GetSafeHwnd(), WM_COMMAND, command, 0); };
    }
};

TEST_F(CopyListDialog, PickModeEndsWithTheConfirmedRow)
{
    CCopyList dialog(nullptr, false);
    // The first row starts selected, so three Downs pass r1 and r2 and reach m0.
    IdleSteps steps({Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN)});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Utf8(dialog.GetResult()), "m0") << "the marked phrases follow the recent copies";
}

TEST_F(CopyListDialog, MarkingMovesTheRowDownAndItsCopyReachesTheSystemClipboard)
{
    ScriptedMessageBoxes boxes({kMessageBoxAnswerOk});
    CCopyList dialog(nullptr, true);
    // Marking moves r0 to the end and the selection goes with it, so the copy takes r0. Delete all
    // then removes r1 and r2, and closing with F2 does not undo any of it.
    IdleSteps steps({Menu(dialog, CCopyList::kMark), Menu(dialog, CCopyList::kCopyToSystem),
                     Menu(dialog, CCopyList::kDeleteAll), Key(VK_F2)});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(StoredClipboard(), (std::vector<std::string>{"|", "m0", "m1", "r0"}));
    CString system;
    ASSERT_TRUE(GetClipboardText(system, nullptr));
    EXPECT_EQ(Utf8(system), "r0");
    EXPECT_EQ(boxes.Shown(), (std::vector<std::string>{"Сведения|Удалить все?|1"}));
}

TEST_F(CopyListDialog, TheContextMenuOverARowSelectsItAndItsItemsActOnThatRow)
{
    CCopyList dialog(nullptr, false);
    // The list's context menu at its third row, its last item; then one outside the list: no menu.
    const auto contextMenu = [&dialog](int row)
    {
        return [&dialog, row]
        {
            const HWND list = GetDlgItem(dialog.GetSafeHwnd(), CCopyList::kList);
            RECT rect = {};
            auto* control = dynamic_cast<CListCtrl*>(CWnd::FromHandlePermanent(list));
            // Stays outside the list unless the row's rectangle is found. It is not (-1, -1),
            // which WM_CONTEXTMENU uses for a menu opened from the keyboard.
            POINT point = {-5, -5};
            if (row >= 0 && control && control->GetItemRect(row, &rect, LVIR_BOUNDS))
            {
                point = {rect.left + 20, (rect.top + rect.bottom) / 2};
                // WM_CONTEXTMENU carries screen coordinates, while GetItemRect gives client ones.
                ClientToScreen(list, &point);
            }
            PostMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(point.x, point.y));
        };
    };
    IdleSteps steps({contextMenu(2), Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN), Key(VK_DOWN),
                     Key(VK_RETURN), contextMenu(-1), Key(VK_F2)});
    // Enter would confirm the dialog with IDOK if no menu were open, and an unexpected second menu
    // would take the F2; IDCANCEL rules out both.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    CString system;
    ASSERT_TRUE(GetClipboardText(system, nullptr));
    EXPECT_EQ(Utf8(system), "r2");
}

} // namespace
} // namespace tovix::test
