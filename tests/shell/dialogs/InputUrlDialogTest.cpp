/*
 * Plays sessions of the address dialog: text, arrow keys and Return go in as queued steps, and the
 * address returned, the suggestions seen on the way and the stored typed addresses are compared
 * afterwards. DialogStore empties the stored lists before each test, so a test adds the addresses
 * it needs before it runs the dialog. The steps run inside DoModal, which is why they look up
 * windows only at the moment they are played.
 */
#include "shell/dialogs/CInputUrlEx.h"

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

class InputUrlDialog : public DialogStore
{
protected:
    void SetUp() override
    {
        DialogStore::SetUp();
        UseDialogFonts();
    }

    static std::function<void()> Key(UINT key)
    {
        return [key] { tovix::screen::PressKey(key); };
    }
    static std::function<void()> Type(const std::u16string& text)
    {
        return [text] { tovix::screen::TypeText(text); };
    }
    // A step that writes down the suggestions shown, top first (and wakes the loop, for the next step).
    std::function<void()> Look(const CInputUrlEx& dialog)
    {
        // The step keeps references to the fixture and the dialog, so both must outlive the
        // IdleSteps that plays it.
        return [this, &dialog]
        {
            auto* list = static_cast<CListCtrl*>(
                CWnd::FromHandlePermanent(GetDlgItem(dialog.GetSafeHwnd(), CInputUrlEx::kList)));
            std::vector<std::string> rows;
            // Without a list object the step records an empty row set instead of reading through a
            // null pointer. The address text is in column 1.
            for (int row = 0; list && row < list->GetItemCount(); ++row)
                rows.push_back(Utf8(list->GetItemText(row, 1)));
            seen.push_back(rows);
            PostMessageW(dialog.GetSafeHwnd(), WM_NULL, 0, 0);
        };
    }

    // One entry for each Look step played, in the order of the steps.
    std::vector<std::vector<std::string>> seen;
};

TEST_F(InputUrlDialog, TypingShowsHintsAndTakingOneCompletesTheAddress)
{
    ScriptedMessageBoxes boxes;
    MQZRuntimeUnit::AddTypedUrl(u"http://wap.example.com");
    CInputUrlEx dialog(nullptr);
    IdleSteps steps({Look(dialog), Type(u"w"), Look(dialog), Key(VK_DOWN), Key(VK_RETURN), Look(dialog),
                     Type(u"sina．cn"), Key(VK_RETURN)});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(IdleSteps::Done());
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"http://wap.example.com"},
                                                           {"wap.", "www.", "http://wap.example.com"},
                                                           {"http://wap.example.com"}}));
    EXPECT_EQ(Utf8(dialog.GetText()), "wap.sina.cn");
    EXPECT_EQ(StoredTypedUrls(), (std::vector<std::string>{"http://wap.example.com", "wap.sina.cn"}));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(InputUrlDialog, UpAndDownWalkBetweenTheEditAndTheList)
{
    MQZRuntimeUnit::AddTypedUrl(u"a.com");
    MQZRuntimeUnit::AddTypedUrl(u"b.com");
    CInputUrlEx dialog(nullptr);
    // up: the last row, the first, back to the edit; "a" lists a.com, right in the list lists every typed
    // address again, down selects the first and Return takes it
    IdleSteps steps({Key(VK_UP), Key(VK_UP), Key(VK_UP), Type(u"a"), Key(VK_DOWN), Key(VK_RIGHT),
                     Key(VK_DOWN), Key(VK_RETURN), Key(VK_RETURN)});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // With every typed address listed the newest is on top, so the first row is b.com, although
    // the "a" in the edit matches only a.com. The first Return takes the row into the edit and the
    // second confirms it.
    EXPECT_EQ(Utf8(dialog.GetText()), "b.com");
}

TEST_F(InputUrlDialog, TheEditsContextMenuPastesTheSystemClipboard)
{
    ASSERT_TRUE(SetClipboardText(u"pasted.example.com", nullptr));
    CInputUrlEx dialog(nullptr);
    // a context menu over the edit: its second item pastes
    auto menu = [&dialog]
    {
        const HWND edit = GetDlgItem(dialog.GetSafeHwnd(), CInputUrlEx::kEdit);
        RECT rect;
        GetWindowRect(edit, &rect);
        PostMessageW(edit, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit),
                     MAKELPARAM(rect.left + 4, rect.top + 4));
    };
    // The first Return picks the menu item, the second confirms the address. F2 is reached only if
    // the dialog is still open, and cancels it so that DoModal returns.
    IdleSteps steps({menu, Key(VK_DOWN), Key(VK_DOWN), Key(VK_RETURN), Key(VK_RETURN), Key(VK_F2)});
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Utf8(dialog.GetText()), "pasted.example.com");
}

TEST_F(InputUrlDialog, ABlankAddressIsRefusedAndBackRecordsNothing)
{
    ScriptedMessageBoxes boxes;
    CInputUrlEx dialog(nullptr);
    // Three blanks are not an empty text, but nothing is left after trimming. The refusal keeps
    // the dialog open, so F2 is needed to leave it.
    IdleSteps steps({Type(u"   "), Key(VK_RETURN), Key(VK_F2)});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(boxes.Shown(), (std::vector<std::string>{"<default>|Вход не может быть пустым!|0"}));
    EXPECT_TRUE(StoredTypedUrls().empty());
}

} // namespace
} // namespace tovix::test
